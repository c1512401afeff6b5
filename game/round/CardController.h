#pragma once

#include <array>
#include <string>
#include <vector>

#include "cloud/live/ClaimResultMessage.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "game/round/CardRules.h"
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
// claim and its one win to the score sheet. What the card decides lives in CardRules; this
// component adds the cells, taps, pictures, effects and sounds.
class CardController : public engine::Component, public CardRules {
 public:
  static constexpr int columnCount = 5;
  static constexpr int rowCount = 5;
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
  engine::Text* wonPlaceText =
      nullptr;  // on the good-bingo pop-up: the place the card finished, "7th!"; optional
  engine::GameObject* badBingoPopup = nullptr;
  engine::Text* badTimeTxt = nullptr;
  // The pop-up's title and hint, which also tell why the cloud refused a live claim; optional.
  engine::Text* badTitleTxt = nullptr;
  engine::Text* badHintTxt = nullptr;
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

  // --- state (the card's numbers, board and bonus cells are CardRules')
  std::array<std::array<engine::Button*, 5>, 5> onBoardBtns{};
  const engine::Template* particlesFx = nullptr;
  engine::Vector3 posOfButtonClicked;
  float _badTime = 0;

  // --- operations
  void SetCollection(const std::string& coll);
  void AutoDaub(int numberCalled);
  void CheckAutoBingo();
  void SetAPowerup(PowerUp powerup);
  // A live round's power-up on the cells the cloud chose for this card (p = 5x + y).
  void SetALivePowerup(PowerUp powerup, const std::vector<int>& cells);
  void OnClickBingoBtn();
  void OnClickOnBoardBtn(int x, int y);
  void OnBingo() override;
  void OnBadBingo();
  // --- a live round: the cloud judges the claims
  // The cloud's answer to this card's claim: the card wins with the placings the cloud gave it,
  // or the pop-up tells why the claim was refused.
  void OnLiveClaimResult(const cloud::ClaimResultMessage& result);
  bool IsClaimPending() const { return claimPending_; }
  // What a refusal reads as on the card.
  static std::string RefusalText(const std::string& reason);

  // --- what a cell shows, for the screen and its tests
  engine::Image* CellImage(int x, int y) const;
  engine::Text* CellLabel(int x, int y) const;
  // The cell carries a daub mark, good or wrong.
  bool ShowsDaubMark(int x, int y) const;
  bool ShowsWrongDaub(int x, int y) const;
  // What a screen reader says for a cell: its letter and number, then what is on it
  // ("B 7", "B 7, daubed", "G 52, wrong daub", "O 68, key", "Free space").
  std::string CellDescription(int x, int y) const;
  bool IsBadBingoShowing() const;

  void Awake() override;
  void Start() override;

 private:
  void BuildCells();
  void ShowPowerupDaub(Position p) override;
  void ShowBonusCell(Position p, int code) override;
  void ScheduleAutoBingoCheck();
  void ShowEffect(const engine::Template* fx, engine::Vector3 at);
  void PlaySound(const engine::AudioClip* clip) const;
  void TellOnlinePlayers(int nBingo) override;
  engine::Task BadBingoCountDown();
  void ClaimLive();
  void ClaimLiveInstant();
  void InstantBingoDaubed() override;
  void ShowRefusal(const std::string& reason);

  bool claimPending_ = false;
  bool instantDue_ = false;         // the instant-bingo cell was daubed while another claim was asked
  std::vector<int> livePlacings_;   // the placings the cloud gave this card's bingos
  std::string badTitle_, badHint_;  // the pop-up's own texts

  std::array<std::array<int, 5>, 5> cellListeners_{};
  std::array<std::array<engine::Text*, 5>, 5> cellLabels_{};
  engine::Coroutine badBingoTask_;
};

}  // namespace game
