// The show as a program of the run.
#include "app/show_program.h"

#include "app/icon.h"
#include "app/line_times.h"
#include "show/showmain.h"

namespace app {

namespace {

const Program kShow{
    .name = "glimo",
    .main = showmain,
    .arguments = "[TUNE [MIXRATE [VOLUME]]]",
    .summary = "Plays the demo: a MOD tune, ball letters, script lines, water and a bouncing sky.\n",
    .arguments_help = "  TUNE      a four-channel MOD file (default Dorp.mod)\n"
                      "  MIXRATE   output samples a second, 4661 to 49170 (default 6000; a rate above\n"
                      "            49170 plays at 49170; the show keeps the low 16 bits, so 70000 is 4464)\n"
                      "  VOLUME    level 0-255 given to the kit before the tune starts (default 255;\n"
                      "            the kit starts every tune at full level)\n"
                      "With no TUNE the sound device menu is shown first.\n",
    .default_tune = "Dorp.mod",
    .first_argument_is_a_file = true,
    .steps_ns = line_starts_ns,
    .step_sign = line_sign_at,
    .icon = ball_letter_icon,
};

}  // namespace

const Program& show_program() { return kShow; }

}  // namespace app
