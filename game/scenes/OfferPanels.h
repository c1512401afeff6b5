#pragma once

#include "engine/core/Vector.h"

namespace engine {
class GameObject;
}

namespace game {

class SceneBuilder;
class Offer;
class OfferUI;
class IAPManager;

// The power-up offer of the lobby: a 270 x 116 "Power Master" button centred at `pos` with its flashing marker, on
// an object named "PowerupOffer" carrying the Offer component, and the hidden pop-ups
// "PowerupOffer/OfferPanel" (with the start button) and "PowerupOffer/StopOfferPanel". With
// `popupLayer` the pop-ups go under it instead, so that they cover the rest of the screen.
Offer* BuildPowerupOffer(SceneBuilder& b, engine::GameObject* parent, engine::Vector2 pos,
                         engine::GameObject* popupLayer = nullptr);

// The special offer one's purchase pop-up, hidden, named "SpecialOfferOne", with the OfferUI on
// its root: open it with OfferUI::OpenOfferPanel(Offer::CheckOffer100Posibility(), 100).
// Buttons "Card/BuyBtn", "Card/RemindLaterBtn", "Card/CloseBtn"; success notice "SuccessPanel".
// `shop` is shown with the panel and sells pack 100.
OfferUI* BuildSpecialOfferOne(SceneBuilder& b, engine::GameObject* parent, IAPManager* shop);

}  // namespace game
