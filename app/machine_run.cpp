// The sequence of a run on the modelled PC, in the one order every front end uses.
#include "app/machine_run.h"

#include <cstdio>
#include <exception>
#include <system_error>

#include "host/files/paths.h"
#include "pc/console.h"
#include "pc/data_files.h"
#include "pc/dos.h"
#include "pc/program.h"
#include "pc/sound.h"
#include "pc/vga.h"

namespace app {

namespace {

constexpr int kExitSoftware = 70;  // an error inside the program (EX_SOFTWARE)
constexpr int kExitOsError = 71;   // the system refused something, a thread above all (EX_OSERR)

// What a program that waited for a key no one could send is told.
void say_no_key(const pc::NoKeyCanCome& e) {
  if (e.polling) {
    pc::say("still waiting for a key after %.0f s of the machine's clock, with nothing that can send one "
            "(no window, no terminal, no --key-at to come): ended (--end or --key-at ends a run sooner)",
            double(e.at_ns) / 1e9);
  } else {
    pc::say("waiting for a key at %.3f s with nothing that can send one (no window, no terminal, no "
            "--key-at to come): ended",
            double(e.at_ns) / 1e9);
  }
}

}  // namespace

MachineRun::MachineRun(const Setup& setup) : render_sound_(!setup.sound.real_time && !setup.sound.lead_in) {
  pc::load_program(setup.time);
  pc::sound::install(&host::audio::card());
  if (setup.data_files) {
    pc::set_data_file_resolver(setup.data_files);
  } else {
    pc::set_data_file_resolver([dirs = setup.data_dirs](const std::string& name, std::size_t max_len) {
      return host::find_data_file(name, max_len, dirs);
    });
  }
  host::audio::configure(setup.sound);
  if (setup.after_load) setup.after_load();
  for (const auto& [at_ns, key] : setup.keys) pc::schedule_key(at_ns, key);
  for (const auto& [at_ns, key] : setup.replayed_keys) pc::replay_key(at_ns, key);
  pc::end_at(setup.end_ns);
}

MachineRun::~MachineRun() {
  pc::set_frame_hook(nullptr);
  host::audio::shutdown();
  // The next run plugs its own card in: nothing of this one waits for it.
  pc::sound::install(nullptr);
}

void MachineRun::hook_frames(std::function<void(std::int64_t frame)> before) {
  if (!render_sound_ && !before && frames_.empty()) return;
  pc::set_frame_hook([this, before = std::move(before)](std::int64_t frame, const pc::vga::Adapter& vga) {
    if (render_sound_) host::audio::advance_to(pc::frame_start_ns(frame));
    if (before) before(frame);
    frames_.deliver(frame, vga);
  });
}

int MachineRun::main(const Program& program, std::vector<char*> argv) {
  pc::set_program_name(program.name);
  const int argc = int(argv.size());
  argv.push_back(nullptr);  // argv[argc], as a C main has it
  try {
    program.main(argc, argv.data());
  } catch (const pc::ExitRequest& e) {
    return e.code;
  } catch (const pc::NoKeyCanCome& e) {
    say_no_key(e);
    return kExitNoKey;
  } catch (const std::system_error& e) {
    pc::say("%s", e.what());
    return kExitOsError;
  } catch (const std::exception& e) {
    pc::say("%s", e.what());
    return kExitSoftware;
  }
  // Not a way a program on the machine ends: it ends with pc::exit.
  pc::say("its main returned without pc::exit (an error inside the program)");
  return kExitSoftware;
}

}  // namespace app
