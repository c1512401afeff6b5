#pragma once

#include <memory>
#include <string>

#include "engine/assets/Sprite.h"

namespace game {

// Pictures of the bingo card and its round: the marks a cell can carry, the bonus cells, the
// free centre, the pop-ups' badges and the little bursts shown on a daub. A good daub is a round
// stamp; a wrong daub is a square crossed out, so the two differ by shape as well as colour.
// Bonus-cell pictures keep their symbol in a corner so the cell's number stays readable.
class CardArt {
 public:
  static std::shared_ptr<engine::Sprite> Daub();
  static std::shared_ptr<engine::Sprite> WrongDaub();
  static std::shared_ptr<engine::Sprite> FreeCentre();
  // A cell daubed by a power-up (its number is hidden): a green stamp with a star.
  static std::shared_ptr<engine::Sprite> PowerDaub();
  // Bonus cells: 1 treasure chest, 2 instant bingo, 3 key, 4 gem (the card's bonus codes).
  static std::shared_ptr<engine::Sprite> BonusCell(int code);
  // The bonus symbols on their own, for the pick-up bursts and the legends.
  static std::shared_ptr<engine::Sprite> BonusIcon(int code);
  static std::shared_ptr<engine::Sprite> GoodBingoBadge();
  static std::shared_ptr<engine::Sprite> BadBingoBadge();
  static std::shared_ptr<engine::Sprite> FullCardRibbon();
  // A ring for the good-daub burst and a cross for the wrong-daub one.
  static std::shared_ptr<engine::Sprite> Ring(engine::Color colour);
  static std::shared_ptr<engine::Sprite> Cross(engine::Color colour);
  // The frame round the card switcher's tab of the pair in view.
  static std::shared_ptr<engine::Sprite> TabFrame();
  // The round's background.
  static std::shared_ptr<engine::Sprite> Background();

  // Registers every picture under "Art/Card/..." (once; later calls keep what is there):
  // Daub, WrongDaub, FreeCentre, PowerDaub, Chest, InstantBingo, Key, Gem, ChestIcon,
  // InstantBingoIcon, KeyIcon, GemIcon, GoodBingo, BadBingo, FullCard, GoodRing, WrongCross,
  // FadeRing, TabFrame, Background.
  static void Register();
  static const engine::Sprite* Get(const std::string& name);
};

}  // namespace game
