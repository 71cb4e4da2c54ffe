// Every file the program opens, and its standard streams, are in binary mode, as on POSIX
// systems: Windows' C library would otherwise read a file as text (a 1Ah byte ends it, "\r\n"
// becomes "\n") and write "\n" as "\r\n". The show writes its own "\r\n", as under DOS, so its
// output is the same bytes as on Linux; the console takes a bare "\n" as a new line too. Set
// before main, for the whole program.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>

#include <initializer_list>

namespace {

const bool g_binary = [] {
  _fmode = _O_BINARY;
  for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  return true;
}();

}  // namespace
