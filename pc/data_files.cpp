// The data file resolver the host installed.
#include "pc/data_files.h"

#include <utility>

namespace pc {

namespace {

DataFileResolver& resolver() {
  static DataFileResolver r;
  return r;
}

}  // namespace

void set_data_file_resolver(DataFileResolver r) { resolver() = std::move(r); }

std::string find_data_file(const std::string& name, std::size_t max_len) {
  return resolver() ? resolver()(name, max_len) : std::string();
}

}  // namespace pc
