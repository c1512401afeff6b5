#pragma once

namespace engine {
class GameObject;
}

namespace game {

class InternetCheck;
class SceneBuilder;

// The no-internet pop-up with its retry and play-offline buttons, and the offline warning that
// confirms offline play. Both start hidden under a holder that stays active (so a retry's check
// keeps running); show the pop-up with `check->noInternetPopUp->SetActive(true)`.
InternetCheck* BuildNoInternetPopup(SceneBuilder& b, engine::GameObject* parent);

}  // namespace game
