// The option table, given to the frontend in the form it takes: with labels and explanations
// (core options version 1 and later), or as the oldest frontends read them ("Label; a|b|c").
#include "libretro/options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace libretro {

namespace {

// The highest rate the kit mixes at.
constexpr int kHighestMixHz = 49170;

// Values and default own their text because some are built at run time, such as "11025 Hz". The
// frontend is handed pointers into these strings, so a table must stay unchanged after it is
// declared.
struct Option {
  const char* key;
  const char* desc;
  const char* info;
  std::vector<std::pair<std::string, std::string>> values;  // value, label
  std::string default_value;
};

// The order here is the order in which the options are declared. Keys and values must match the
// strings read_choices compares with, and the defaults must agree with the initial values in
// Choices, which apply when the frontend gives no answer.
std::vector<Option> option_table(std::span<const std::pair<const char*, const char*>> programs) {
  std::vector<Option> table;
  Option program{"glimo_program", "Program", "What the core runs: the show, or another program on the drawing library.", {},
                 programs.empty() ? "" : programs[0].first};
  for (const auto& [key, label] : programs) program.values.emplace_back(key, label);
  table.push_back(std::move(program));
  table.push_back({"glimo_device",
                   "Sound device",
                   "The show's device menu, answered: the sound card, which mixes at the mix rate, or the PC "
                   "speaker. The show starts again at the same moment.",
                   {{"card", "Sound card"}, {"speaker", "PC speaker"}},
                   "card"});
  Option rate{"glimo_mix_rate", "Mix rate",
              "Samples a second the sound card mixes, and the rate the frontend is given. The show starts again at "
              "the same moment.",
              {},
              "6000"};
  // The two ends of this list are also the bounds read_choices accepts, so a rate added outside
  // them would be ignored there.
  for (const int hz : {int(modkit::kLowestMixHz), 6000, 8000, 11025, 16000, 22050, 32000, 44100, 48000, kHighestMixHz})
    rate.values.emplace_back(std::to_string(hz), std::to_string(hz) + " Hz");
  table.push_back(std::move(rate));
  table.push_back({"glimo_interpolation",
                   "Interpolation",
                   "How the mixer reads a sample between its points: nearest as the cards of the time (bright, a click "
                   "at many a note's start), linear and spline smoother.",
                   {{"nearest", "Nearest"}, {"linear", "Linear"}, {"spline", "Spline"}},
                   "nearest"});
  Option separation{"glimo_separation", "Stereo separation",
                    "How far apart the card's mix sets the tune's left and right channels: 0% mono, 100% each side "
                    "from one speaker only.",
                    {},
                    std::to_string(modkit::kDefaultStereoSeparation)};
  for (int p = 0; p <= 100; p += 10) separation.values.emplace_back(std::to_string(p), std::to_string(p) + "%");
  table.push_back(std::move(separation));
  Option start{"glimo_start", "Start at", "Where the program starts when it is loaded or reset, on its own clock.", {}, "0"};
  // Steps of 5 seconds up to 400 make 81 values. The value stays in seconds while the label shows
  // minutes: 125 is labelled "2:05".
  for (int s = 0; s <= 400; s += 5) {
    char label[16];
    std::snprintf(label, sizeof label, "%d:%02d", s / 60, s % 60);
    start.values.emplace_back(std::to_string(s), label);
  }
  table.push_back(std::move(start));
  table.push_back({"glimo_signs",
                   "Signs",
                   "The line (or page) a seek lands on, and the pause, said in the frontend's messages.",
                   {{"enabled", "On"}, {"disabled", "Off"}},
                   "enabled"});
  return table;
}

// Null when the frontend does not know the call or has no value for the key. The text belongs to
// the frontend, so callers read it at once and do not keep it.
const char* variable(retro_environment_t environment, const char* key) {
  retro_variable var{key, nullptr};
  return environment(RETRO_ENVIRONMENT_GET_VARIABLE, &var) ? var.value : nullptr;
}

}  // namespace

void declare_options(retro_environment_t environment, std::span<const std::pair<const char*, const char*>> programs) {
  // The frontend may keep pointers into what it is given: the texts live as long as the core.
  static std::vector<Option> table;
  // Assigned before either form is built, since both take their pointers from this static table
  // and not from a temporary.
  table = option_table(programs);
  unsigned version = 0;
  // A frontend that does not know this call gets the old form, as version 0 does.
  if (!environment(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version)) version = 0;
  if (version >= 1) {
    static std::vector<retro_core_option_definition> definitions;
    // One entry more than there are options: the last stays zeroed and ends the list. Assigning
    // afresh also clears what an earlier call left in the value slots.
    definitions.assign(table.size() + 1, retro_core_option_definition{});
    for (std::size_t i = 0; i < table.size(); ++i) {
      retro_core_option_definition& d = definitions[i];
      d.key = table[i].key;
      d.desc = table[i].desc;
      d.info = table[i].info;
      // Stops one short of the array's size so that a null value is left to end the list.
      for (std::size_t v = 0; v < table[i].values.size() && v + 1 < RETRO_NUM_CORE_OPTION_VALUES_MAX; ++v)
        d.values[v] = {table[i].values[v].first.c_str(), table[i].values[v].second.c_str()};
      d.default_value = table[i].default_value.c_str();
    }
    environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS, definitions.data());
    return;
  }
  // "Label; default|other|...": the first value is the default.
  static std::deque<std::string> texts;
  static std::vector<retro_variable> variables;
  texts.clear();
  variables.clear();
  for (const Option& o : table) {
    // The device option becomes "Sound device; card|speaker". This form has no room for labels or
    // explanations, so only the values are sent.
    std::string text = std::string(o.desc) + "; " + o.default_value;
    // The default already stands first, so it is skipped here to avoid listing it twice.
    for (const auto& [value, label] : o.values)
      if (value != o.default_value) text += "|" + value;
    texts.push_back(std::move(text));
    // Safe to keep this pointer while texts grows: push_back on a deque does not move its
    // elements. In a vector, growth would move the strings, and a short one's characters can lie
    // inside the string object itself.
    variables.push_back({o.key, texts.back().c_str()});
  }
  // A null key marks the end of the array for the frontend.
  variables.push_back({nullptr, nullptr});
  environment(RETRO_ENVIRONMENT_SET_VARIABLES, variables.data());
}

// Starts from the defaults in Choices and overrides a field only where the frontend answers, so
// the result is complete even if it answers nothing.
Choices read_choices(retro_environment_t environment, std::span<const std::pair<const char*, const char*>> programs) {
  Choices c;
  // A missing answer compares as false, the same as a different value.
  const auto is = [&](const char* key, const char* value) {
    const char* v = variable(environment, key);
    return v && std::strcmp(v, value) == 0;
  };
  // A name that matches no program leaves index 0, the first one.
  if (const char* v = variable(environment, "glimo_program"))
    for (std::size_t i = 0; i < programs.size(); ++i)
      if (std::strcmp(v, programs[i].first) == 0) c.program = int(i);
  c.speaker = is("glimo_device", "speaker");
  if (const char* v = variable(environment, "glimo_mix_rate")) {
    const int hz = std::atoi(v);
    // A rate out of bounds is dropped, not clamped: 50000 leaves the default 6000.
    if (hz >= int(modkit::kLowestMixHz) && hz <= kHighestMixHz) c.mix_hz = hz;
  }
  // Nearest needs no test, being what Choices starts with.
  if (is("glimo_interpolation", "linear")) c.interpolation = modkit::Interpolation::linear;
  if (is("glimo_interpolation", "spline")) c.interpolation = modkit::Interpolation::spline;
  // Clamped, unlike the rate: 130 becomes 100. Text that is not a number reads as 0, which means
  // mono and not the default.
  if (const char* v = variable(environment, "glimo_separation")) c.separation = std::clamp(std::atoi(v), 0, 100);
  // A negative start becomes 0; there is no upper limit here, so a value past the menu's 400 goes
  // through.
  if (const char* v = variable(environment, "glimo_start")) c.start_s = std::max(std::atoi(v), 0);
  // Tested against "disabled" so that a missing answer leaves the signs on.
  c.signs = !is("glimo_signs", "disabled");
  return c;
}

}  // namespace libretro
