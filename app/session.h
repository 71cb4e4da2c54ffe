// One run of the program: options, the modelled PC, the show on it, and everything the host
// shows and records. Returns the process exit code.
#pragma once

namespace app {

int run(int argc, char** argv);

}  // namespace app
