// The program's name and its words to the user. Messages go to standard error as "NAME: text",
// each from the beginning of a line: when standard output and standard error are one terminal
// and what the program last wrote to standard output did not end its line (a prompt, a closing
// line without a line end), the message starts on a line of its own, standard output's bytes
// staying as they were.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pc {

// The name the program goes by in messages, file names and titles: the one set, else the
// executable's file name.
void set_program_name(std::string name);
const std::string& program_name();

// "NAME: " and the formatted text on standard error, a line end added; any thread.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Standard output is watched from here on for whether its last byte ended a line, and every
// byte written to it can be copied (see copy_stdout). Buffered as before: by lines on a
// terminal, in blocks otherwise. Where the C library cannot swap standard output, nothing is
// watched and messages start where the cursor is.
void watch_stdout();
// Bytes written to standard output, as they go out, also go to `copy` (from the writing
// thread); an empty function stops the copy.
void copy_stdout(std::function<void(std::string_view)> copy);

// When standard output's line is open on the terminal standard error shares, it is ended on
// standard error; for the way out of a run that the program did not end with its own last
// words (a signal, a closed window at a prompt).
void end_open_line();

// Standard output and standard error are one terminal.
bool one_terminal();

}  // namespace pc
