#pragma once

#include <memory>

#include "game/live/LiveClient.h"

namespace game {

// A screen's turn as the live client's listener. The screen begins it when it starts and ends it
// when it hands over to the next screen or goes (a scene's objects go before the next scene's
// start, so the next screen's turn begins after). Ending it twice does nothing, and ending it
// while the engine stops leaves the client alone: the client goes first then, and asking for it
// again would make a new one on an engine that is going away.
class LiveListening {
 public:
  void Begin(LiveClient::Listener* listener);
  void End();
  bool active() const { return listener_ != nullptr; }

 private:
  LiveClient::Listener* listener_ = nullptr;
  std::shared_ptr<bool> stopping_;
};

}  // namespace game
