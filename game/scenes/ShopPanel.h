#pragma once

namespace engine {
class GameObject;
}

namespace game {

class SceneBuilder;

// Builds the shop: a hidden pop-up named "ShopPanel", tagged "iap", with its tabs (gem packs,
// power-up packs, tickets, keys) and its waiting, success and failure panels, all driven by the
// IAPManager on the pop-up's root. Place it under a screen's canvas, late enough to cover the rest.
//
// To open it: `root->GetComponent<IAPManager>()->ActivateWindow(tab)` after showing it, or set
// `IAPManager::activeWindowIndx` and show the root (it then opens on that tab by itself).
// Tab 0 holds the gem packs.
engine::GameObject* BuildShopPanel(SceneBuilder& b, engine::GameObject* parent);

}  // namespace game
