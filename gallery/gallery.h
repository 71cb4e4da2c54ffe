// The gallery: one page for each routine of the drawing library, its name and call drawn above
// what it draws, each for its time (page_times.h); keys move between pages as well.
#pragma once

[[noreturn]] void gallerymain(int argc, char** argv);
