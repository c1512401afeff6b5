#include "cloud/live/LiveRoundState.h"

namespace cloud {

const LiveSeat* LiveRoundState::FindSeat(const std::string& playerId) const {
  for (const auto& seat : seats) {
    if (seat.playerId == playerId) return &seat;
  }
  return nullptr;
}

LiveSeat* LiveRoundState::FindSeat(const std::string& playerId) {
  return const_cast<LiveSeat*>(static_cast<const LiveRoundState&>(*this).FindSeat(playerId));
}

}  // namespace cloud
