// Where a program finds its data files: a resolver the host installs, since only the host
// knows where the program was installed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace pc {

// A name of at most `max_len` characters that opens the data file `name`; empty when the file
// is nowhere to be found.
using DataFileResolver = std::function<std::string(const std::string& name, std::size_t max_len)>;

// Installs the resolver; an empty one puts back the default, which finds nothing (a program
// then opens the bare name in the current directory). Like the sound card, it stays in place
// across program loads.
void set_data_file_resolver(DataFileResolver resolver);
std::string find_data_file(const std::string& name, std::size_t max_len);

}  // namespace pc
