// The show as a program of the run.
#include "app/show_program.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/icon.h"
#include "modkit/modkit.h"
#include "pc/dos.h"
#include "pc/quote.h"
#include "show/line_times.h"
#include "show/showmain.h"

namespace app {

namespace {

// How the show reads a number: blanks, a sign and digits, up to the first other character.
// Whether the text holds such a number at all, and whether it is nothing but one.
struct Number {
  std::int32_t value;
  bool present;
  bool whole;
};
Number read_number(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return {pc::atol(text.c_str()), i > digits, i > digits && i == text.size()};
}

// The show passes on whatever number its arguments make, as it always has; a word with no
// number at all (a second tune name) is refused, and every value the show takes otherwise than
// typed is said: trailing characters dropped, a mix rate cut to 16 bits or below the lowest, a
// volume outside 0-255 (the kit keeps its low byte), arguments after the third.
ArgumentCheck check_show_arguments(const std::vector<std::string>& args) {
  ArgumentCheck check;
  const auto read = [&](std::size_t n, const char* what, const char* wants) {
    const Number number = read_number(args[n]);
    if (!number.present) {
      check.error = std::string("the ") + what + " " + pc::quoted(args[n]) + " is no number (" + wants + ")";
    } else if (!number.whole) {
      check.warnings.push_back(std::string("the ") + what + " " + pc::quoted(args[n]) + " is read as " +
                               std::to_string(number.value));
    }
    return number;
  };
  if (args.size() >= 2) {
    const Number mix = read(1, "mix rate", "samples a second, 4661 to 49170; one tune at a time");
    if (!check.error.empty()) return check;
    const std::int32_t typed = mix.value;
    const std::uint16_t kept = std::uint16_t(typed);
    const std::string low = std::to_string(modkit::kLowestMixHz);
    if (typed != std::int32_t(kept)) {
      check.warnings.push_back("a mix rate of " + std::to_string(typed) + " is cut to its low 16 bits" +
                               (kept < modkit::kLowestMixHz ? ", " + std::to_string(kept) + ": playing at " + low
                                                            : ": " + std::to_string(kept)));
    } else if (kept < modkit::kLowestMixHz) {
      check.warnings.push_back("a mix rate of " + std::to_string(typed) + " is below the lowest: playing at " + low);
    }
  }
  if (args.size() >= 3) {
    const Number volume = read(2, "volume", "a level of 0 to 255");
    if (!check.error.empty()) return check;
    if (volume.value < 0 || volume.value > 255)
      check.warnings.push_back("a volume of " + std::to_string(volume.value) +
                               " is beyond 0-255: the kit takes its low byte, " +
                               std::to_string(std::uint8_t(std::int16_t(volume.value))));
  }
  if (args.size() > 3) {
    std::string ignored;
    for (std::size_t n = 3; n < args.size(); ++n) ignored += " " + pc::quoted(args[n]);
    check.warnings.push_back("the argument" + std::string(args.size() > 4 ? "s" : "") + ignored + " after VOLUME " +
                             (args.size() > 4 ? "are" : "is") + " ignored");
  }
  return check;
}

const Program kShow{
    .name = "glimo",
    .main = showmain,
    .arguments = "[TUNE [MIXRATE [VOLUME]]]",
    .summary = "Plays the demo: a MOD tune, ball letters, script lines, water, a bouncing sky.\n",
    .arguments_help = "  TUNE      a four-channel MOD file (default Dorp.mod)\n"
                      "  MIXRATE   samples a second, 4661 to 49170 (default 6000); the show keeps the\n"
                      "            low 16 bits (70000 is 4464), outside the range plays at its end\n"
                      "  VOLUME    level 0-255 given to the kit before the tune (default 255)\n"
                      "A MIXRATE or VOLUME that is no number is refused; one taken otherwise than\n"
                      "typed, and arguments after VOLUME (ignored), are said. With no TUNE the sound\n"
                      "device menu is shown first.\n",
    .exit_codes = "1 tune could not be started, 2 no sound chosen at the menu, ",
    .other_keys = kShowOtherKeys,
    .check_arguments = check_show_arguments,
    .default_tune = "Dorp.mod",
    .first_argument_is_a_file = true,
    .length_ns = 405038000000,
    .steps_ns = LineStartsNs,
    .step_sign = LineSign,
    .icon = ball_letter_icon,
};

}  // namespace

const Program& show_program() { return kShow; }

}  // namespace app
