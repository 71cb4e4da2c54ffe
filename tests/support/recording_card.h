// A sound card for the tests of the layers above the modelled PC: installed for its lifetime, it
// records the stream in memory on the machine's clock (silence before the first source and
// after a stop), in the format of the first source it is opened with.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "pc/sound.h"
#include "support/wav_reader.h"

namespace testing_support {

class RecordingCard final : public pc::sound::Card {
 public:
  // A card that is not present is there but can do nothing (no output to open).
  explicit RecordingCard(bool is_present = true) : present_(is_present) { pc::sound::install(this); }
  ~RecordingCard() override { pc::sound::install(nullptr); }
  RecordingCard(const RecordingCard&) = delete;
  RecordingCard& operator=(const RecordingCard&) = delete;

  bool present() override { return present_; }
  void open(int rate_hz, int channels, pc::sound::Source source) override {
    render_to(pc::now_ns());
    if (opened_ && (rate_hz != wav_.rate || channels != wav_.channels))
      throw std::logic_error("a second source in another format");
    if (!opened_) {
      opened_ = true;
      wav_.rate = rate_hz;
      wav_.channels = channels;
      wav_.bits = 16;
      wav_.samples.assign(std::size_t(due(pc::now_ns())) * std::size_t(channels), 0);
    }
    source_ = std::move(source);
  }
  void stop() override {
    render_to(pc::now_ns());
    source_ = nullptr;
  }
  void render_to(std::int64_t t_ns) override {
    if (!opened_) return;
    const std::int64_t frames = due(t_ns) - std::int64_t(wav_.frames());
    if (frames <= 0) return;
    std::size_t at = wav_.samples.size();
    wav_.samples.resize(at + std::size_t(frames) * std::size_t(wav_.channels), 0);
    if (!source_) return;
    // In pieces of at most kChunk frames, as the host's output pulls.
    for (std::int64_t left = frames; left > 0; left -= kChunk) {
      const std::size_t n = std::size_t(std::min(left, kChunk));
      source_(wav_.samples.data() + at, n);
      at += n * std::size_t(wav_.channels);
    }
  }

  bool opened() const { return opened_; }
  // The stream up to now.
  const Wav& recording() {
    render_to(pc::now_ns());
    return wav_;
  }

 private:
  static constexpr std::int64_t kChunk = 1024;

  std::int64_t due(std::int64_t t_ns) const { return pc::sound::frames_before(t_ns, wav_.rate); }

  bool present_;
  bool opened_ = false;
  Wav wav_;
  pc::sound::Source source_;
};

}  // namespace testing_support
