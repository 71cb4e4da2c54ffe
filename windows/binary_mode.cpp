// Every file the program opens is opened in binary mode, as on POSIX systems: Windows' C
// library would otherwise read a file as text (a 1Ah byte ends it, "\r\n" becomes "\n") and
// write "\n" as "\r\n". Set before main, for the whole program.
#include <fcntl.h>
#include <stdlib.h>

namespace {

const bool g_binary = [] {
  _fmode = _O_BINARY;
  return true;
}();

}  // namespace
