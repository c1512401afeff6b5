#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "game/round/NumberGenerator.h"
#include "game/round/Position.h"
#include "game/round/PowerUp.h"
#include "game/round/Result.h"

namespace engine {
class AudioClip;
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class GameController;

// One bingo card of the round: 25 cells with the card's planned numbers, daubs on taps (or by
// itself on an auto-daub card), bingo claims judged against its daub board, bonus cells (chest,
// instant bingo, key, gem) and the power-ups the bar applies. It reports every daub, pick-up, bad
// claim and its one win to the score sheet.
class CardController : public engine::Component {
 public:
  static constexpr int columnCount = 5;
  static constexpr int rowCount = 5;
  static constexpr int kCentre = 12;
  // Bonus codes of BonusSpaces.
  static constexpr int kDaubedOrCentre = -1;
  static constexpr int kPlain = 0;
  static constexpr int kChest = 1;
  static constexpr int kInstantBingo = 2;
  static constexpr int kKey = 3;
  static constexpr int kGem = 4;
  // Where the full-card marker sits under the good-bingo pop-up.
  static constexpr const char* kFullCardMarkerPath = "Icon/FullCard";

  // --- configured in the scene
  GameController* gameController = nullptr;
  int cardID = 1;
  engine::Image* cardNoInSwitch = nullptr;
  engine::GameObject* parentPanel = nullptr;
  // A cell: a button with an image and a child label.
  engine::Template cellTemplate;
  // Its child "autoText" shows on auto-daub cards.
  engine::Button* bingoBtn = nullptr;
  const engine::Sprite* middleBtnSprite = nullptr;
  const engine::Sprite* daubSprite = nullptr;
  // The mark of a daub on a number not called; the daub picture when not set. A different shape
  // lets a player tell a wrong mark from a good one at a glance.
  const engine::Sprite* wrongDaubSprite = nullptr;
  // 0 power-up daub, 1 treasure chest, 2 instant bingo, 3 key, 4 gem.
  std::array<const engine::Sprite*, 5> powerIconsOnCard{};
  engine::GameObject* goodBingoPopup = nullptr;
  engine::GameObject* badBingoPopup = nullptr;
  engine::Text* badTimeTxt = nullptr;
  engine::GameObject* fxParent = nullptr;
  engine::Template goodDaubFx;
  engine::Template fullCardFx;
  engine::Template wrongDaubFx;
  engine::Template wrongDaubRemovalFx;
  engine::Template chestPickedFx;
  engine::Template keyPickedFx;
  engine::Template gemPickedFx;
  // Sound effects; any of them may be missing.
  const engine::AudioClip* daubClip = nullptr;
  const engine::AudioClip* wrongDaubClip = nullptr;
  const engine::AudioClip* bingoClip = nullptr;
  const engine::AudioClip* badBingoClip = nullptr;

  // --- state
  NumberGenerator::Board onBoardNumbers{};
  std::array<std::array<engine::Button*, 5>, 5> onBoardBtns{};
  Result result;
  bool isCardBingoed = false;
  bool isCardAutoDaubing = false;
  std::string _collectionItem;
  std::vector<int> _nonDaubedList;
  std::array<std::array<int, 5>, 5> BonusSpaces{};
  std::vector<int> _nonBonusPosList;
  const engine::Template* particlesFx = nullptr;
  engine::Vector3 posOfButtonClicked;
  float _badTime = 0;

  // --- operations
  void SetCollection(const std::string& coll);
  void AutoDaub(int numberCalled);
  void CheckAutoBingo();
  void SetAPowerup(PowerUp powerup);
  void OnClickBingoBtn();
  void OnClickOnBoardBtn(int x, int y);
  // A random cell not yet daubed / still able to take a bonus; x = -1 when none is left.
  Position GetAPositionToDaub();
  Position GetAPositionToAddPowerup();
  void ConsumeBonusByDaub(int x, int y);
  void ProperDaubHappen(int x, int y);
  void CardBingoed(int nBingo);
  void OnBingo();
  void OnBadBingo();

  // --- what a cell shows, for the screen and its tests
  engine::Image* CellImage(int x, int y) const;
  engine::Text* CellLabel(int x, int y) const;
  // The cell carries a daub mark, good or wrong.
  bool ShowsDaubMark(int x, int y) const;
  bool ShowsWrongDaub(int x, int y) const;
  // The cell holding `number`, x = -1 when the card does not hold it.
  Position FindNumber(int number) const;
  bool IsBadBingoShowing() const;

  void Awake() override;
  void Start() override;

 private:
  void BuildCells();
  void PowerupDaub(Position p);
  void SetBonusCell(Position p, int code);
  void PlaceBonuses(int code, int times);
  void ScheduleAutoBingoCheck();
  void ShowEffect(const engine::Template* fx, engine::Vector3 at);
  void PlaySound(const engine::AudioClip* clip) const;
  void TellOnlinePlayers(int nBingo);
  engine::Task BadBingoCountDown();

  std::array<std::array<int, 5>, 5> cellListeners_{};
  std::array<std::array<engine::Text*, 5>, 5> cellLabels_{};
  engine::Coroutine badBingoTask_;
};

}  // namespace game
