// The program's entry: options, then the modelled PC runs the show.
#include "app/session.h"

int main(int argc, char** argv) { return app::run(argc, argv); }
