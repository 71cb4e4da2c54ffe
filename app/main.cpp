// The program's entry: the show, started on the modelled PC through the run.
#include "app/session.h"
#include "show/showmain.h"

namespace {

constexpr app::Program kShow{
    .name = "glimo",
    .main = showmain,
    .arguments = "[TUNE [MIXRATE [VOLUME]]]",
    .default_tune = "Dorp.mod",
    .first_argument_is_a_file = true,
};

}  // namespace

int main(int argc, char** argv) { return app::run(argc, argv, kShow); }
