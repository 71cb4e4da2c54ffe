// The program's own executable file, where its data files and modules lie beside it: found the
// way each system tells it (executable_linux.cpp, executable_windows.cpp).
#pragma once

#include <filesystem>

namespace host {

// The executable's path; empty when the system cannot say.
std::filesystem::path own_executable();

}  // namespace host
