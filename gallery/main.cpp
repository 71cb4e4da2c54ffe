// The gallery's entry: its pages on the host, with the show's whole command line. The viewer's
// Page Down and Page Up land on the next and the previous page.
#include <cstdint>

#include <glimo/app/session.h>

#include "gallery/gallery.h"

namespace {

const app::Program kGallery{
    .name = "glimo-gallery",
    .main = gallerymain,
    .summary = "Shows every routine of the drawing library on a page of its own: its name and call above what\n"
               "it draws. Pages change every few seconds; Page Down, Page Up, the arrows, Space, Home and End\n"
               "move between them, Escape or q ends.\n",
    .length_ns = std::int64_t(PageStartMs(kPageCount)) * 1000000,
    .steps_ns = PageStartsNs,
    .step_sign = PageSign,
};

}  // namespace

int main(int argc, char** argv) { return app::run(argc, argv, kGallery); }
