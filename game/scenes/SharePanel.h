#pragma once

namespace engine {
class GameObject;
}

namespace game {

class SceneBuilder;
class ShareLink;

// The hidden share pop-up "SharePanel" with the ShareLink on its root (its texts are rebuilt each
// time it is shown). Buttons "Card/ShareBtn" and "Card/CloseBtn"; the clipboard notice
// "Card/SharedNotice".
ShareLink* BuildSharePanel(SceneBuilder& b, engine::GameObject* parent);

}  // namespace game
