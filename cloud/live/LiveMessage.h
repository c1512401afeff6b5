#pragma once

#include <variant>

#include "cloud/live/CallMessage.h"
#include "cloud/live/ClaimMessage.h"
#include "cloud/live/ClaimResultMessage.h"
#include "cloud/live/DeclineExtraBallsMessage.h"
#include "cloud/live/ExtraBallsMessage.h"
#include "cloud/live/ExtraBallsResultMessage.h"
#include "cloud/live/JoinMessage.h"
#include "cloud/live/PowerUpMessage.h"
#include "cloud/live/PowerUpResultMessage.h"
#include "cloud/live/RoundEndMessage.h"
#include "cloud/live/RoundStartMessage.h"
#include "cloud/live/StandingsMessage.h"

namespace cloud {

// Every message of a live room's connection, either way.
using LiveMessage =
    std::variant<JoinMessage, RoundStartMessage, CallMessage, ClaimMessage, ClaimResultMessage,
                 StandingsMessage, RoundEndMessage, ExtraBallsMessage, DeclineExtraBallsMessage,
                 ExtraBallsResultMessage, PowerUpMessage, PowerUpResultMessage>;

}  // namespace cloud
