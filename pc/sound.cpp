// The sound card port: forwards to the card the host installed.
#include "pc/sound.h"

#include <atomic>
#include <utility>

#include "pc/machine.h"

namespace pc::sound {

namespace {

// Each call loads this pointer once and tests and uses that copy, so a concurrent install(nullptr)
// cannot null it in between.
std::atomic<Card*> g_card{nullptr};

}  // namespace

void install(Card* card) { g_card.store(card); }

bool present() {
  Card* card = g_card.load();
  return card != nullptr && card->present();
}

std::string why_absent() {
  Card* card = g_card.load();
  // No card gives the same empty text as a card with no reason to tell.
  return card == nullptr ? std::string() : card->why_absent();
}

void open(int rate_hz, int channels, Source source) {
  if (Card* card = g_card.load()) card->open(rate_hz, channels, std::move(source));
}

void stop() {
  if (Card* card = g_card.load()) card->stop();
}

void render_to_now() {
  // The clock is read only when a card is installed.
  if (Card* card = g_card.load()) card->render_to(now_ns());
}

}  // namespace pc::sound
