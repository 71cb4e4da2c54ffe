// The program's entry: the show, started on the modelled PC through the run.
#include "app/session.h"
#include "app/show_program.h"

int main(int argc, char** argv) { return app::run(argc, argv, app::show_program()); }
