#include "game/scenes/OnlinePlayersPanel.h"

#include <algorithm>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayout.h"
#include "game/art/OpponentArt.h"
#include "game/round/OnlinePlayers.h"
#include "game/scenes/RoundHaulPanel.h"
#include "game/ui/Palette.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

namespace {

constexpr float kEntryHeight = 54;
constexpr float kEntryGap = 6;
// The place badge is 54 across; its coloured face is 84 % of that. A place of two digits or more
// widens the badge by kWiderBadge, so that its number keeps its size.
constexpr float kPlaceFace = 42;
constexpr float kWiderBadge = 16;

// Dresses one latest-bingo entry once its place and name are written: the face for the name, a
// medal colour for the first three places, and a gold row for the player's own bingos.
class BingoEntryView : public engine::Component {
 public:
  engine::Image* row = nullptr;
  engine::Image* badge = nullptr;
  engine::Image* avatar = nullptr;
  engine::Text* position = nullptr;
  engine::Text* name = nullptr;
  engine::GameObject* liveTag = nullptr;

  void Start() override {
    const std::string who = name ? name->text : std::string();
    const bool mine = who.size() >= 5 && who.compare(who.size() - 5, 5, "(you)") == 0;
    if (avatar) avatar->sprite = OpponentArt::AvatarFor(mine ? who.substr(0, who.size() - 5) : who);
    int place = 0;
    if (position) {
      try {
        place = std::stoi(position->text);
      } catch (...) {
        place = 0;
      }
    }
    if (badge)
      badge->sprite = engine::Resources::LoadSprite("Opponents/Place" +
                                                    std::to_string(place >= 1 && place <= 3 ? place : 4));
    if (place >= 10) {
      // The badge grows to the right; the face and the name move over.
      auto move = [](engine::Component* c, float dx, float grow) {
        if (!c) return;
        auto& rect = c->transform();
        rect.anchoredPosition = {rect.anchoredPosition.x + dx, rect.anchoredPosition.y};
        rect.sizeDelta = {rect.sizeDelta.x + grow, rect.sizeDelta.y};
      };
      move(badge, kWiderBadge / 2, kWiderBadge);
      move(position, kWiderBadge / 2, 0);
      move(avatar, kWiderBadge, 0);
      move(name, kWiderBadge / 2, -kWiderBadge);
    }
    // Ink on the medals, white on the plain disc of the later places.
    if (position) position->color = place >= 1 && place <= 3 ? Palette::Ink : Palette::Text;
    if (row && mine) row->color = Palette::Gold.WithAlpha(200);
    if (name && mine) name->color = Palette::Ink;
    // A real player's name makes room for the tag.
    if (name && liveTag && liveTag->activeSelf()) {
      auto& rect = name->transform();
      const float cut = liveTag->transform().sizeDelta.x + 8;
      rect.sizeDelta = {rect.sizeDelta.x - cut, rect.sizeDelta.y};
      rect.anchoredPosition = {rect.anchoredPosition.x - cut / 2, rect.anchoredPosition.y};
    }
  }
};

GameObject* BuildEntry(GameObject* parent, float width) {
  GameObject* entry = parent->AddChild("BingoEntry");
  entry->transform().sizeDelta = {width, kEntryHeight};
  auto* view = entry->AddComponent<BingoEntryView>();

  auto* row = entry->AddComponent<engine::Image>();
  row->color = Palette::Panel;
  row->cornerRadius = kEntryHeight / 2;
  row->raycastTarget = false;
  view->row = row;

  const float left = -width / 2;
  GameObject* badge = entry->AddChild("Badge");
  badge->transform().anchoredPosition = {left + 34, 0};
  badge->transform().sizeDelta = {54, 54};
  view->badge = badge->AddComponent<engine::Image>();
  view->badge->raycastTarget = false;
  // The labels are direct children of the entry, where the list looks for them.
  GameObject* pos = entry->AddChild("PositionText");
  pos->transform().anchoredPosition = badge->transform().anchoredPosition;
  pos->transform().sizeDelta = badge->transform().sizeDelta;
  // The number sits inside the disc's coloured face; three-digit places shrink to fit it. The box
  // is as wide as the face of a widened badge from the start: the entry is listed a frame before
  // it is dressed, and a two-digit place keeps its size all along.
  pos->transform().sizeDelta = {kPlaceFace + 0.84f * kWiderBadge, kPlaceFace};
  view->position = pos->AddComponent<engine::Text>();
  view->position->fontSize = 36;
  view->position->bestFit = true;
  view->position->resizeTextMaxSize = 36;
  view->position->resizeTextMinSize = 12;
  view->position->bold = true;
  view->position->color = Palette::Ink;

  GameObject* face = entry->AddChild("Avatar");
  face->transform().anchoredPosition = {left + 96, 0};
  face->transform().sizeDelta = {54, 54};
  view->avatar = face->AddComponent<engine::Image>();
  view->avatar->raycastTarget = false;

  GameObject* who = entry->AddChild("NameText");
  who->transform().anchoredPosition = {left + 134 + (width - 150) / 2, 0};
  who->transform().sizeDelta = {width - 150, kEntryHeight - 8};
  view->name = who->AddComponent<engine::Text>();
  view->name->fontSize = 36;
  view->name->bold = true;
  view->name->color = Palette::Text;
  view->name->alignment = engine::TextAlign::MiddleLeft;
  // One size for the whole list: a long name is cut with "…" rather than shrunk on its own.
  view->name->ellipsis = true;

  // A real player of a live room wears a tag at the row's end; the simulated crowd never does.
  const float tagWidth = 108;
  GameObject* tag = entry->AddChild(OnlinePlayers::kLiveTag);
  tag->transform().anchoredPosition = {width / 2 - tagWidth / 2 - 6, 0};
  tag->transform().sizeDelta = {tagWidth, kEntryHeight - 14};
  auto* tagFace = tag->AddComponent<engine::Image>();
  tagFace->color = Palette::Green;
  tagFace->cornerRadius = (kEntryHeight - 14) / 2;
  tagFace->raycastTarget = false;
  GameObject* tagText = tag->AddChild("Label");
  tagText->transform().sizeDelta = {tagWidth - 10, kEntryHeight - 18};
  auto* tagLabel = tagText->AddComponent<engine::Text>();
  tagLabel->text = "LIVE";
  tagLabel->fontSize = 36;
  tagLabel->bold = true;
  tagLabel->color = Palette::TextOn(Palette::Green);
  tag->SetActive(false);
  view->liveTag = tag;
  return entry;
}

// One counter of the crowd: a picture and a big number side by side, the caption under both
// across the whole box so that it keeps a readable size on a small screen.
engine::Text* Counter(SceneBuilder& b, GameObject* parent, const std::string& name,
                      const std::string& caption, const std::string& sprite, Vector2 pos, Vector2 size,
                      engine::Text** captionLabel) {
  auto* box = b.Panel(parent, name, pos, size, Palette::Panel, 28);
  box->raycastTarget = false;
  // The caption is drawn at 36 units or more, readable on the smallest phones.
  const float captionHeight = std::max(44.0f, size.y * 0.3f);
  const float rowY = captionHeight / 2 - 4;
  const float icon = std::min(size.y - captionHeight - 8, size.x * 0.4f);
  auto* pic = b.Picture(box->gameObject, "Icon", engine::Resources::LoadSprite(sprite),
                        {-size.x / 2 + 12 + icon / 2, rowY}, {icon, icon});
  pic->raycastTarget = false;
  const float textLeft = -size.x / 2 + 18 + icon;
  const float textWidth = size.x / 2 - 10 - textLeft;
  auto* number = b.Label(box->gameObject, name == "Players" ? "PlayersText" : "CardsText", "0",
                         {textLeft + textWidth / 2, rowY}, {textWidth, size.y - captionHeight - 4},
                         (size.y - captionHeight) * 0.62f, Palette::Gold, true);
  *captionLabel =
      b.Label(box->gameObject, "Caption", caption, {0, -size.y / 2 + captionHeight / 2 + 4},
              {size.x - 20, captionHeight}, std::max(36.0f, captionHeight * 0.8f), Palette::Muted, true);
  return number;
}

// One counter of the crowd on a wide panel, in a row across it: the picture, the number, and the
// caption in all the room the number leaves, so that it keeps its size on the smallest phones.
engine::Text* CounterRow(SceneBuilder& b, GameObject* parent, const std::string& name,
                         const std::string& caption, const std::string& sprite, Vector2 pos, Vector2 size,
                         engine::Text** captionLabel) {
  auto* box = b.Panel(parent, name, pos, size, Palette::Panel, 28);
  box->raycastTarget = false;
  const float icon = size.y - 16;
  const float left = -size.x / 2 + 12;
  auto* pic = b.Picture(box->gameObject, "Icon", engine::Resources::LoadSprite(sprite), {left + icon / 2, 0},
                        {icon, icon});
  pic->raycastTarget = false;
  const float numberLeft = left + icon + 6, numberWidth = 88;
  auto* number = b.Label(box->gameObject, name == "Players" ? "PlayersText" : "CardsText", "0",
                         {numberLeft + numberWidth / 2, 0}, {numberWidth, size.y - 8}, 40, Palette::Gold,
                         true, engine::TextAlign::MiddleLeft);
  const float captionLeft = numberLeft + numberWidth + 4, captionRight = size.x / 2 - 10;
  *captionLabel = b.Label(box->gameObject, "Caption", caption, {(captionLeft + captionRight) / 2, 0},
                          {captionRight - captionLeft, size.y - 8}, 36, Palette::Muted, true,
                          engine::TextAlign::MiddleRight);
  return number;
}

}  // namespace

GameObject* BuildOnlinePlayersPanel(SceneBuilder& b, GameObject* parent, Vector2 pos, Vector2 size,
                                    GameObject* scriptsHost) {
  OpponentArt::Register();
  auto* rootImg = b.Panel(parent, "OnlinePlayers", pos, size, Palette::Deep.WithAlpha(230), 36);
  rootImg->raycastTarget = false;
  GameObject* root = rootImg->gameObject;
  auto* players = (scriptsHost ? scriptsHost : root)->AddComponent<OnlinePlayers>();
  const float w = size.x, h = size.y;
  const float inner = w - 40;

  // Balls left, at the top: the one number the player looks at most.
  const float top = h / 2;
  auto* balls = b.Panel(root, "BallsLeft", {0, top - 70}, {inner, 100}, Palette::Night, 28);
  balls->raycastTarget = false;
  // On two lines beside the number: the caption keeps its size in half the box.
  b.Label(balls->gameObject, "Caption", "BALLS\nLEFT", {-inner / 4 + 10, 0}, {inner / 2, 92}, 36,
          Palette::Muted, true);
  players->ballLeftText = b.Label(balls->gameObject, "BallLeftText", "25", {inner / 4, 0},
                                  {inner / 2 - 20, 86}, 70, Palette::Gold, true);

  GameObject* online = b.Fill(root, "OnlinePanel");
  // Two rows across a wide panel; on a narrow one, two boxes one above the other with the caption
  // under the number.
  float y = top - 134;
  if (inner >= 360) {
    const Vector2 row{inner, 60};
    players->playerText = CounterRow(b, online, "Players", "PLAYERS", "Opponents/Crowd", {0, y - 30}, row,
                                     &players->playerCaption);
    players->cardText =
        CounterRow(b, online, "Cards", "CARDS", "Opponents/Cards", {0, y - 98}, row, &players->cardCaption);
    y -= 128;
  } else {
    const Vector2 box{inner, 84};
    players->playerText = Counter(b, online, "Players", "PLAYERS", "Opponents/Crowd", {0, y - 42}, box,
                                  &players->playerCaption);
    players->cardText =
        Counter(b, online, "Cards", "CARDS", "Opponents/Cards", {0, y - 136}, box, &players->cardCaption);
    y -= 178;
  }
  const float titleY = y - 30;
  b.Label(online, "Title", "LATEST BINGOS", {0, titleY}, {inner, 44}, 36, Palette::Text, true);
  const float listHeight = 7 * kEntryHeight + 6 * kEntryGap;
  GameObject* list = b.Node(online, "LatestBingos", {0, titleY - 24 - listHeight / 2}, {inner, listHeight});
  auto* layout = list->AddComponent<engine::VerticalLayout>();
  layout->spacing = kEntryGap;
  layout->childAlignment = engine::TextAlign::UpperCenter;
  players->parentPanel = list;
  players->entryTemplate = [inner](GameObject* p) { return BuildEntry(p, inner); };
  players->OnlinePanel = online;

  // The round's winnings under the list, online or not.
  const float listBottom = titleY - 24 - listHeight;
  const float stripTop = listBottom - 8, stripBottom = -h / 2 + 16;
  BuildRoundHaul(b, root, {0, (stripTop + stripBottom) / 2},
                 {inner, std::min(110.0f, stripTop - stripBottom)});

  // Offline, the crowd and the list give way to a notice in the space under the balls left.
  const float spaceTop = top - 134, spaceBottom = -h / 2 + 20;
  const float noticeHeight = std::min(420.0f, spaceTop - spaceBottom);
  auto* offline = b.Panel(root, "OfflineMsgPanel", {0, (spaceTop + spaceBottom) / 2}, {inner, noticeHeight},
                          Palette::Panel, 28);
  offline->raycastTarget = false;
  auto* crowdPic = b.Picture(offline->gameObject, "Crowd", engine::Resources::LoadSprite("Opponents/Crowd"),
                             {0, noticeHeight / 2 - 100}, {150, 150});
  crowdPic->raycastTarget = false;
  b.Label(offline->gameObject, "Title", "Playing offline", {0, noticeHeight / 2 - 210}, {inner - 30, 60}, 40,
          Palette::Gold, true);
  // On three lines, readable on the smallest phones.
  b.Label(offline->gameObject, "Body", "Connect to see\nthe bingos of\nplayers online",
          {0, noticeHeight / 2 - 318}, {inner - 30, 150}, 36, Palette::Text);
  offline->gameObject->SetActive(false);
  players->OfflineMsgPanel = offline->gameObject;

  // A tag on the balls-left box once extra balls are played (the player's new bingos are not
  // listed then).
  auto* extra =
      b.Panel(root, "ExtraTimePlayingPanel", {0, top - 16}, {inner * 0.8f, 46}, Palette::Orange, 23);
  extra->raycastTarget = false;
  b.Label(extra->gameObject, "Label", "EXTRA TIME", {0, 0}, {inner * 0.8f - 20, 40}, 36, Palette::Text,
          true);
  extra->gameObject->SetActive(false);
  players->ExtraTimePlayingPanel = extra->gameObject;
  return root;
}

}  // namespace game
