// The gallery as a program of the run: its name, its main, its length and its pages as the
// steps the viewer's Page Down and Page Up land on, with their signs.
#include "gallery/program.h"

#include <cstdint>

#include "gallery/gallery.h"
#include "gallery/page_times.h"
#include "gallery/pages.h"

namespace {

// The gallery plays no sound: the options of the sound and its mix are none of its own.
constexpr const char* kNotTaken[] = {"--wav", "--separation", "--interpolation"};

const app::Program kGallery{
    .name = "glimo-gallery",
    .main = gallerymain,
    .summary = "Shows every routine of the drawing library on a page of its own: its name and call above what\n"
               "it draws. Pages change every few seconds; Page Down, Page Up, the arrows, Space, Home and End\n"
               "move between them, Escape or q ends.\n",
    .other_keys = "the arrows, Space, Home and End move too, Escape or q ends",
    .options_not_taken = kNotTaken,
    .length_ns = std::int64_t(PageStartMs(kPageCount)) * 1000000,
    .steps_ns = PageStartsNs,
    .step_sign = PageSign,
};

}  // namespace

const app::Program& gallery_program() { return kGallery; }
