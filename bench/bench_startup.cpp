// Start-up of the program, each run a process of its own from spawn to exit, beside /bin/true
// spawned the same way: --version, and --fast --video=none at the device menu with no input
// (the menu read, the run ended with 2), neither of which opens a window, a sound device or
// the terminal's picture.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

// Spawns `argv` with standard input from /dev/null and its output to /dev/null, and waits for
// it; its exit status.
int run(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int status = -1;
  if (posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&files);
  return status;
}

void start_up(benchmark::State& state, const std::vector<std::string>& argv, int expected) {
  for (auto _ : state) {
    const int status = run(argv);
    benchmark::DoNotOptimize(status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expected) {
      state.SkipWithError((argv[0] + " did not end as expected").c_str());
      break;
    }
  }
}

const std::string kGlimo = GLIMO_BUILD_DIR "/glimo";

void BM_StartUpTrue(benchmark::State& state) { start_up(state, {"/bin/true"}, 0); }
void BM_StartUpVersion(benchmark::State& state) { start_up(state, {kGlimo, "--version"}, 0); }
void BM_StartUpFastNoVideoMenu(benchmark::State& state) { start_up(state, {kGlimo, "--fast", "--video=none"}, 2); }

BENCHMARK(BM_StartUpTrue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartUpVersion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartUpFastNoVideoMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
