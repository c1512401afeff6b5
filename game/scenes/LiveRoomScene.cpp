/*
 * Builds the live room's screen around one LiveTableController, which sits on the body node and
 * gets pointers to the widgets it has to update. Two panels of the same size share the middle of
 * the screen: the card choice, shown first, and the wait panel, which starts hidden. Button
 * presses go straight to the controller, so it must be added before either panel is built. A
 * notice strip, also hidden at first, lies below them.
 */
#include "game/scenes/LiveRoomScene.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/LobbyArt.h"
#include "game/live/LiveTableController.h"
#include "game/scenes/SceneBuilder.h"
#include "game/ui/Palette.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

namespace {

// A counter of the wait: a big number over its caption.
engine::Text* Counter(SceneBuilder& b, GameObject* parent, const std::string& name,
                      const std::string& caption, Vector2 pos) {
  // The whole box ignores touches, and only the number's text is returned, because the caption
  // stays as built.
  auto* box = b.Panel(parent, name, pos, {420, 170}, Palette::Deep, 30);
  box->raycastTarget = false;
  auto* value = b.Label(box->gameObject, "Value", "0", {0, 22}, {380, 100}, 84, Palette::Gold, true);
  b.Label(box->gameObject, "Caption", caption, {0, -55}, {380, 50}, 36, Palette::Muted, true);
  return value;
}

void BuildChoice(SceneBuilder& b, GameObject* body, LiveTableController* table) {
  auto* panel = b.Panel(body, "ChoosePanel", {0, -40}, {1240, 600}, Palette::Panel, 40);
  GameObject* p = panel->gameObject;
  b.Label(p, "Title", "How many cards?", {0, 230}, {1100, 70}, 52, Palette::Text, true);
  for (int n = 1; n <= LiveTableController::kMaxCards; ++n) {
    // Centres a row of four: n = 1 gives -345 and n = 4 gives 345, and faces 200 wide at steps of
    // 230 stay 30 apart. If kMaxCards changes, the 2.5 must become (kMaxCards + 1) / 2.
    const float x = (n - 2.5f) * 230;
    auto* face = b.Panel(p, "Cards" + std::to_string(n), {x, 60}, {200, 200}, Palette::PanelLight, 30);
    auto* button = face->gameObject->AddComponent<engine::Button>();
    // Choices count from 1 but the arrays from 0, so the labels and face for n cards sit at n - 1.
    // Both arrays need room for kMaxCards entries.
    table->cardChoiceLabels[static_cast<size_t>(n - 1)] = {
        b.Label(face->gameObject, "Count", std::to_string(n), {0, 18}, {180, 120}, 100, Palette::Text, true),
        b.Label(face->gameObject, "Caption", n == 1 ? "card" : "cards", {0, -62}, {180, 50}, 38,
                Palette::Text, true)};
    // The handler takes n by value, since the loop variable has moved on by the time of a press.
    b.OnClick(button, [table, n] { table->SelectCards(n); });
    table->cardChoices[static_cast<size_t>(n - 1)] = face;
  }
  table->costText = b.Label(p, "CostText", "", {0, -100}, {1100, 60}, 46, Palette::Gold, true);
  auto* autoDaub = b.LabelledButton(
      p, "AutoDaubBtn", "Auto-daub: off", {-300, -210}, {460, 130}, Palette::PanelLight,
      [table] { table->ToggleAutoDaub(); }, 44);
  // The controller gets the button's face and caption as well, because the caption starts as "off"
  // and has to follow the toggle.
  table->autoDaubFace = autoDaub->GetComponent<engine::Image>();
  table->autoDaubText = autoDaub->gameObject->Find("Label")->GetComponent<engine::Text>();
  table->joinButton = b.LabelledButton(
      p, "JoinBtn", "Join the next round", {260, -210}, {560, 130}, Palette::Green,
      [table] { table->Join(); }, 46);
  table->choosePanel = p;
}

void BuildWait(SceneBuilder& b, GameObject* body, LiveTableController* table) {
  auto* panel = b.Panel(body, "WaitPanel", {0, -40}, {1240, 600}, Palette::Panel, 40);
  GameObject* p = panel->gameObject;
  panel->raycastTarget = false;
  table->statusText = b.Label(p, "StatusText", "", {0, 240}, {1180, 70}, 46, Palette::Text, true);
  table->countDownText = b.Label(p, "CountDownText", "", {0, 140}, {600, 130}, 120, Palette::Gold, true);

  // The calls of a round being watched, newest on the left, where the count-down would be.
  GameObject* row = b.Node(p, "WatchRow", {0, 130}, {1100, 170});
  for (int i = 0; i < 7; ++i) {
    const float size = i == 0 ? 130.0f : 100.0f;
    // The first ball is larger, so it has its own place: it ends at -335 and the second, centred
    // at -265, starts at -315. The rest follow every 125 units, up to 360 for the seventh.
    const float x = i == 0 ? -400.0f : -390.0f + i * 125.0f;
    auto* ball = b.Panel(row, "Ball" + std::to_string(i), {x, 20}, {size, size}, Palette::Gold, size / 2);
    ball->shape = engine::Image::Shape::Ellipse;
    ball->raycastTarget = false;
    // The order of this list is the order on screen, so index 0 is the large ball of the newest
    // call.
    table->watchBalls.push_back(
        b.Label(ball->gameObject, "Number", "", {0, 0}, {size, size}, size * 0.5f, Palette::Ink, true));
  }
  table->watchCountText = b.Label(row, "WatchCount", "", {0, -75}, {600, 44}, 36, Palette::Muted, true);
  // The row lies over the count-down's place, so it stays hidden until a round is being watched.
  row->SetActive(false);
  table->watchRow = row;

  table->playersText = Counter(b, p, "Players", "PLAYERS IN", {-230, -90});
  table->bingosLeftText = Counter(b, p, "BingosLeft", "BINGOS LEFT", {230, -90});
  table->seatText = b.Label(p, "SeatText", "", {0, -230}, {1180, 56}, 40, Palette::Text, true);
  // This panel covers exactly the same area as the card choice, so whoever shows one must hide the
  // other.
  p->SetActive(false);
  table->waitPanel = p;
}

}  // namespace

void BuildLiveRoom(engine::Scene& scene) {
  // Comes before the "Lobby/Background" sprite is loaded below, so that the lobby art is
  // registered when it is asked for.
  LobbyArt::Register();
  SceneBuilder b(scene);
  GameObject* canvas = b.Canvas();
  auto* bg = b.FillPanel(canvas, "BG", engine::Color::White());
  bg->sprite = engine::Resources::LoadSprite("Lobby/Background");
  bg->raycastTarget = false;
  auto* shade = b.FillPanel(canvas, "Shade", Palette::Night.WithAlpha(170));
  shade->raycastTarget = false;

  // At 1080 units high, 1440 is the width of a 4:3 screen, so what stays inside this node fits a
  // tablet as well as a wide phone.
  GameObject* body = b.Node(canvas, "Body", {0, 0}, {1440, 1080});
  auto* table = body->AddComponent<LiveTableController>();

  auto* title = b.Panel(body, "TitlePlate", {60, 415}, {640, 110}, Palette::Night, 55);
  title->raycastTarget = false;
  auto* dot = b.Panel(title->gameObject, "LiveDot", {-250, 0}, {44, 44}, Palette::Red, 22);
  dot->shape = engine::Image::Shape::Ellipse;
  dot->raycastTarget = false;
  b.Label(title->gameObject, "Label", "Live Room", {30, 0}, {500, 90}, 66, Palette::Gold, true);
  auto* back = b.LabelledButton(
      body, "LobbyBtn", "Lobby", {-570, 415}, {260, 124}, Palette::Red, [table] { table->BackToLobby(); },
      46);
  back->cancel = true;
  b.Label(body, "About", "Real players, one caller: everyone hears the same balls.", {0, 318}, {1400, 56}, 38,
          Palette::Text, true);

  BuildChoice(b, body, table);
  BuildWait(b, body, table);

  // The strip's top edge is at -365 and the panels above end at -340, so a notice never covers
  // their buttons.
  auto* notice = b.Panel(body, "NoticePanel", {0, -425}, {1240, 120}, Palette::Red, 36);
  notice->raycastTarget = false;
  table->noticeText =
      b.Label(notice->gameObject, "Message", "", {0, 0}, {1180, 100}, 42, Palette::Text, true);
  notice->gameObject->SetActive(false);
  table->noticePanel = notice->gameObject;
}

}  // namespace game
