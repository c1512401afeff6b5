#pragma once

#include "engine/core/Vector.h"

namespace engine {
class GameObject;
}

namespace game {

class SceneBuilder;
class DailyBonus;
class IAPManager;

// The daily bonus of the lobby: a 360 x 176 badge centred at `pos` (count-down, claim button and
// be-online reminder) and the special-day offer button (360 x 116) at `spDayPos`, on an object
// named "DailyBonus" that carries the
// DailyBonus component, plus its pop-ups, all hidden: "DailyBonus/DailyBonusPanel",
// "DailyBonus/ConvertionPanel", "DailyBonus/NoInternetPanel", "DailyBonus/IapPanel" (the monthly
// and special-day offer) and "DailyBonus/IapSuccessPanel". `shop` sells offer pack 200; the shop
// panel found by tag "iap" is used when it is null. With `popupLayer` the pop-ups go under it
// instead (pass a holder made after the rest of the screen, so that they cover it).
DailyBonus* BuildDailyBonus(SceneBuilder& b, engine::GameObject* parent, engine::Vector2 pos,
                            engine::Vector2 spDayPos, IAPManager* shop = nullptr,
                            engine::GameObject* popupLayer = nullptr);

}  // namespace game
