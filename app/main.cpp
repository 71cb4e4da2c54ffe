// The program's entry: options, then the modelled PC runs the show.
#include "host/session.h"

int main(int argc, char** argv) { return host::run(argc, argv); }
