// Where a program's data files (the show's default tune, the gallery's palette and font, a
// program's own) are found: the current directory, the program's own data folders, beside the
// executable, glimo's data folder of the prefix the program is installed in, and last the one of
// the prefix the build was configured with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

// The folders searched for a data file after the current directory, in order: each of
// `own_dirs` (the program's own: relative to the executable's folder, or absolute), the
// executable's folder, glimo's data folder relative to it (share/glimo of the install's prefix,
// wherever that prefix was moved) and the configured prefix's share/glimo.
std::vector<std::string> data_dirs(const std::vector<std::string>& own_dirs = {});

// A name of at most `max_len` characters that opens the data file `name`, looked for in the
// current directory and then in data_dirs(own_dirs), in that order; `name` itself when it is
// in the current directory. Empty when the file is nowhere. A path too long for `max_len` is
// handed over as /proc/self/fd/N of a descriptor kept open for the purpose.
std::string find_data_file(const std::string& name, std::size_t max_len, const std::vector<std::string>& own_dirs = {});

}  // namespace host
