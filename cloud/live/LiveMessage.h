#pragma once

#include <variant>

#include "cloud/live/CallMessage.h"
#include "cloud/live/ClaimMessage.h"
#include "cloud/live/ClaimResultMessage.h"
#include "cloud/live/JoinMessage.h"
#include "cloud/live/RoundEndMessage.h"
#include "cloud/live/RoundStartMessage.h"
#include "cloud/live/StandingsMessage.h"

namespace cloud {

// Every message of a live room's connection, either way.
using LiveMessage = std::variant<JoinMessage, RoundStartMessage, CallMessage, ClaimMessage,
                                 ClaimResultMessage, StandingsMessage, RoundEndMessage>;

}  // namespace cloud
