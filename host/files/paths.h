// Where the program's data files (the default tune) are found: the current directory, beside
// the executable, or the installed data directory.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// A name of at most `max_len` characters that opens the data file `name`, looked for in the
// current directory, beside the executable and in the data directory, in that order; `name`
// itself when it is in the current directory. Empty when the file is nowhere. A path too long
// for `max_len` is handed over as /proc/self/fd/N of a descriptor kept open for the purpose.
std::string find_data_file(const std::string& name, std::size_t max_len);

}  // namespace host
