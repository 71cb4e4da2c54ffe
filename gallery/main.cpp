// The gallery's entry: its pages on the host, with the show's whole command line. The viewer's
// Page Down and Page Up land on the next and the previous page.
#include <glimo/app/session.h>

#include "gallery/program.h"

int main(int argc, char** argv) { return app::run(argc, argv, gallery_program()); }
