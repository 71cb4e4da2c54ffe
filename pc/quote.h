// A name given by the user, made safe to print into a terminal: quoted in single quotes, with
// control characters (and bytes that are not UTF-8) written as $'\NNN' escapes outside them, so
// an escape sequence in a file name shows as text and never reaches the terminal as a command.
// Every layer that prints a name the user gave quotes it, the show's start-up among them, so
// it stands on the floor all of them stand on.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// 'abc', 'it'\''s', 'a'$'\033'']0;x'$'\a': the form a POSIX shell reads back as the same bytes.
std::string quoted(std::string_view name);

}  // namespace pc
