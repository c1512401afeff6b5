/*
 * Sets and clears the live client's listener, with a shutdown flag deciding whether clearing still
 * reaches the client.
 */
#include "game/live/LiveListening.h"

#include "engine/core/Engine.h"

namespace game {

void LiveListening::Begin(LiveClient::Listener* listener) {
  if (!stopping_) {
    stopping_ = std::make_shared<bool>(false);
    // The callback co-owns the flag, so it can run after this object is gone.
    if (auto* engine = engine::Engine::Current())
      engine->OnShutdown([stopping = stopping_] { *stopping = true; });
  }
  listener_ = listener;
  LiveClient::Get().SetListener(listener);
}

void LiveListening::End() {
  if (!listener_) return;
  listener_ = nullptr;
  if (stopping_ && *stopping_) return;
  LiveClient::Get().SetListener(nullptr);
}

}  // namespace game
