#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "game/scenes/SceneBuilder.h"

namespace game {

class OnlinePlayers;

// The crowd panel of the gameplay screen: players and cards online, balls left, the latest
// bingos with their places (at most seven) and the offline and extra-time notices. The root is
// named "OnlinePlayers", centred on `pos` with the given size (about 420 x 760 fits well).
// The OnlinePlayers component is added to `scriptsHost` (the object tagged "GameplayScripts",
// where cards look for it) or, when that is nullptr, to the panel root; its fields point at the
// panel's widgets. Paths under the root: "OnlinePanel/Players/PlayersText", "OnlinePanel/Cards/CardsText",
// "BallsLeft/BallLeftText", "OnlinePanel/LatestBingos" (entries), "OfflineMsgPanel",
// "ExtraTimePlayingPanel".
engine::GameObject* BuildOnlinePlayersPanel(SceneBuilder& b, engine::GameObject* parent, engine::Vector2 pos,
                                            engine::Vector2 size, engine::GameObject* scriptsHost = nullptr);

}  // namespace game
