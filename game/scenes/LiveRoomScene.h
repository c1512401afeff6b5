#pragma once

namespace engine {
class Scene;
}

namespace game {

// The live room's table: the card choice and its price, then the wait for the next round (its
// count-down, the players in, the bingos it places) or the calls of the round being watched, and
// the notices of a lost or refused connection.
void BuildLiveRoom(engine::Scene& scene);

}  // namespace game
