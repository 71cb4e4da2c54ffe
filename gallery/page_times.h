// When each page of the gallery is shown, and what the viewer's sign says of it: the pages are
// timed steps, so a screenshot at a page's time, or a seek to it, always finds the same picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// When page k begins, in milliseconds from the gallery's start, if no key moves the pages on;
// k = kPageCount gives the end of the last page. The gallery counts the time in timer ticks, so
// a page begins up to one tick (55 ms) after this.
std::int32_t PageStartMs(int k);

// The start of every page on the show's clock, in nanoseconds: the steps a seek lands on.
const std::vector<std::int64_t>& PageStartsNs();

// What the viewer's sign says of the page shown at t_ns: "page 5 of 39 - PutBall".
std::string PageSign(std::int64_t t_ns);
