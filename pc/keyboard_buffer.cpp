// The keyboard: keys pressed live (window, terminal), keys scripted at a time of the clock,
// and the program's kbhit / getch.
#include "pc/machine_state.h"

namespace pc {

void detail::push_key_locked(Machine& mc, int key) { mc.keys.push_back(key & 0xFF); }

namespace {

// The clock held while getch waits for a live key in real time, as it stands still in virtual
// time; let go on every way out of the wait.
class KeyWaitHold {
 public:
  explicit KeyWaitHold(detail::Machine& mc) : mc_(mc) {}
  ~KeyWaitHold() {
    if (held_) detail::set_hold(mc_, detail::kKeyWaitHold, false);
  }
  KeyWaitHold(const KeyWaitHold&) = delete;
  KeyWaitHold& operator=(const KeyWaitHold&) = delete;
  void hold() {
    if (!held_) detail::set_hold(mc_, detail::kKeyWaitHold, true);
    held_ = true;
  }

 private:
  detail::Machine& mc_;
  bool held_ = false;
};

}  // namespace

using detail::m;
using detail::Machine;

void schedule_key(std::int64_t at_ns, int key) {
  {
    std::lock_guard lock(m().key_mutex);
    m().scripted_keys.emplace(at_ns, key);
  }
  m().timer_wake.notify_all();
}

void push_key(int key) {
  detail::OutsideAccess outside(detail::g_machine_swap);
  {
    Machine& mc = m();
    std::lock_guard lock(mc.key_mutex);
    detail::push_key_locked(mc, key);
    // The time is read only once the clock is real: its epoch is set before it turns.
    mc.live_keys.emplace_back(mc.kind == TimeKind::real ? detail::real_now(mc) : -1, key & 0xFF);
  }
  detail::raise_pending();
}

void replay_key(std::int64_t at_ns, int key) { schedule_key(at_ns, (key & 0xFF) | detail::kReplayedKey); }

std::vector<std::pair<std::int64_t, int>> live_keys() {
  std::lock_guard lock(m().key_mutex);
  return m().live_keys;
}

void add_key_source() {
  detail::OutsideAccess outside(detail::g_machine_swap);
  std::lock_guard lock(m().key_mutex);
  ++m().key_sources;
}

void set_key_wait_hook(std::function<void()> hook) { m().key_wait_hook = std::move(hook); }

void remove_key_source() {
  detail::OutsideAccess outside(detail::g_machine_swap);
  {
    std::lock_guard lock(m().key_mutex);
    --m().key_sources;
  }
  detail::raise_pending();
}

namespace {

// Whether no key can ever come: none waiting, none scripted, no live source. With key_mutex
// held.
bool no_key_can_come(const Machine& mc) { return mc.keys.empty() && mc.scripted_keys.empty() && mc.key_sources == 0; }

// A key, waiting for one as long as one can come; -1 when none can. With `until_the_end`, a
// wait that no key can answer lasts until the run's end (end_at) when it has one.
int take_key(bool until_the_end) {
  Machine& mc = m();
  KeyWaitHold held(mc);
  for (;;) {
    safe_point();
    std::int64_t next_scripted = detail::kNever;
    std::int64_t next_replayed = detail::kNever;
    bool live = false;
    const bool virtual_time = mc.kind == TimeKind::virtual_time;
    {
      std::lock_guard lock(mc.key_mutex);
      if (!mc.keys.empty()) {
        const int key = mc.keys.front();
        mc.keys.pop_front();
        // A live key that came in virtual time is given the time the show takes it at: the
        // clock stands still while getch waits for it.
        if (virtual_time)
          for (auto& [at, k] : mc.live_keys)
            if (at < 0) at = mc.virtual_ns;
        return key;
      }
      if (!mc.scripted_keys.empty()) next_scripted = mc.scripted_keys.begin()->first;
      for (const auto& [at, k] : mc.scripted_keys)
        if (k & detail::kReplayedKey) {
          next_replayed = at;
          break;
        }
      live = mc.key_sources > 0;
    }
    // While a live source may send a key, getch waits for that with the clock standing still: a
    // scripted key is for the show, not for the wait. A replayed key is the one the wait took in
    // the run before, so it is waited for all the same.
    const std::int64_t next = live ? next_replayed : next_scripted;
    if (next != detail::kNever) {
      detail::wait_until(next);
    } else if (live) {
      // Wait for a live source; wake now and then to notice it going away.
      if (virtual_time) {
        if (mc.key_wait_hook) mc.key_wait_hook();
        std::unique_lock lock(mc.wake_mutex);
        mc.show_wake.wait_for(lock, std::chrono::milliseconds(mc.key_wait_hook ? 16 : 50),
                              [] { return detail::g_wake.load(std::memory_order_relaxed); });
      } else if (mc.kind == TimeKind::paced) {
        // A live key is taken at a frame boundary, where the host passes it on.
        detail::wait_until(frame_start_ns(frame_at(now_ns()) + 1));
      } else {
        held.hold();
        std::unique_lock lock(mc.wake_mutex);
        mc.show_wake.wait_for(lock, std::chrono::milliseconds(50),
                              [] { return detail::g_wake.load(std::memory_order_relaxed); });
      }
    } else if (until_the_end && mc.end_ns.load() != detail::kNever) {
      detail::wait_until(mc.end_ns.load());  // the end comes at the next safe point
    } else {
      return -1;
    }
  }
}

}  // namespace

int kbhit() {
  safe_point();
  Machine& mc = m();
  std::lock_guard lock(mc.key_mutex);
  if (!mc.keys.empty()) return 1;
  // A program that polls for a key in virtual time, with none that can come and no end set,
  // would run the clock on for ever: past the limit it ends.
  if (mc.kind == TimeKind::virtual_time && mc.virtual_ns >= kKeyPollLimitNs && no_key_can_come(mc) &&
      mc.end_ns.load() == detail::kNever)
    throw NoKeyCanCome{mc.virtual_ns, true};
  return 0;
}

int getch() {
  const int key = take_key(true);
  if (key < 0) throw NoKeyCanCome{now_ns(), false};
  return key;
}

int getch_or_eof() { return take_key(false); }

}  // namespace pc
