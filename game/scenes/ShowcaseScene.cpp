/*
 * Builds a demonstration screen from the scene builder's parts: an animated title, a pager of
 * coloured pages and two pop-ups opened by buttons. The pager's frame is made during the build,
 * but its pages are added later by a component's Start, which then selects the first one. A second
 * component reads the pager back on every update to keep the page label current. The buttons hold
 * pointers to the pager and the pop-up managers, which all belong to the same scene.
 */
#include "game/scenes/ShowcaseScene.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/art/ArtBook.h"
#include "game/lobby/RoomSelector.h"
#include "game/lobby/RoomSelectorItem.h"
#include "game/scenes/SceneBuilder.h"
#include "game/ui/AnimationManager.h"
#include "game/ui/Palette.h"
#include "game/ui/PopupManager.h"
#include "game/ui/ShowMessegePanel.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

namespace {

// Shows "page n / total" under the pager and keeps it current.
class PageCounter : public engine::Component {
 public:
  // Both pointers are set by the builder after the component is added, so Update checks them
  // before use.
  RoomSelector* pager = nullptr;
  engine::Text* label = nullptr;
  // The selected index counts from zero, so index 2 of 8 pages reads "3 / 8". Polling keeps the
  // label right whether the page changed by an arrow or by a swipe.
  void Update() override {
    if (pager && label)
      label->text = std::to_string(pager->GetSelectedRoomID() + 1) + " / " + std::to_string(pager->_pageCount);
  }
};

// Builds the pages once the scene is awake, as the city panel does with its rooms.
class ShowcasePages : public engine::Component {
 public:
  // Both fields must be set before Start runs, because it uses them without a check.
  RoomSelector* pager = nullptr;
  engine::GameObject* container = nullptr;
  void Start() override {
    // Names and colours are matched by position, and the loop below runs to a literal 8. Adding a
    // page means extending both arrays and that bound.
    static const char* names[] = {"Sunrise", "Ocean", "Forest", "Candy", "Desert", "Aurora", "Lagoon", "Ember"};
    static const engine::Color colours[] = {Palette::Orange, Palette::Sky, Palette::Green, Palette::Pink,
                                            Palette::Gold, Palette::Violet, engine::Color::Hex(0x20c0b0),
                                            Palette::Red};
    for (int i = 0; i < 8; ++i) {
      GameObject* page = container->AddChild(std::string("Page") + std::to_string(i + 1));
      auto* frame = page->AddChild("Frame");
      // The frame is inset from its page, 40 units on one axis and 20 on the other, so
      // neighbouring pages show a gap between their coloured panels.
      frame->transform().Stretch(40, 20, 40, 20);
      auto* img = frame->AddComponent<engine::Image>();
      img->color = colours[i];
      img->cornerRadius = 40;
      auto* name = frame->AddChild("Name");
      name->transform().Stretch(0, 0, 0, 0);
      auto* text = name->AddComponent<engine::Text>();
      text->fontSize = 110;
      text->bold = true;
      auto* item = page->AddComponent<RoomSelectorItem>();
      // The text is handed over before SetRoomItem is called, so the item has a label to put the
      // name in. There is no background picture: the frame's colour stands in for one.
      item->_roomName = text;
      item->_roomBackgroundImage = nullptr;
      item->SetRoomItem(names[i], nullptr);
    }
    // Comes after the loop because the pager can only select a page that already exists.
    pager->SetRoomSelector(0);
  }
};

// Fills the fields that the animations here share. `displacement` matters for the moving kinds and
// stays 0 for the others; further fields are set on the returned copy.
MyAnimation Entry(GameObject* obj, MyAnimation::AnimTypes kind, float duration, float displacement = 0) {
  MyAnimation a;
  a.objectToAnim = obj;
  a.animTypes = kind;
  a.duration = duration;
  a.displacement = displacement;
  return a;
}

}  // namespace

void BuildShowcase(engine::Scene& scene) {
  SceneBuilder b(scene);
  ArtBook::Register();
  GameObject* canvas = b.Canvas();
  b.Picture(canvas, "Background", engine::Resources::LoadSprite("Art/LobbyBackground"), {0, 0}, {4000, 1200});

  auto* title = b.Label(canvas, "Title", "Bingo", {0, 440}, {1200, 140}, 110, Palette::Gold, true);
  auto* star = b.Picture(canvas, "Star", engine::Resources::LoadSprite("Art/Star"), {-420, 440}, {130, 130});
  auto* titleAnim = canvas->AddComponent<AnimationManager>();
  // Title and star play together instead of one after the other.
  titleAnim->animSeqType = AnimationManager::AnimSeqType::AtOnce;
  titleAnim->objectsToAnimate = {Entry(title->gameObject, MyAnimation::AnimTypes::VerticalPunch, 0.6f)};
  // The extra values go in before the push, since the list stores a copy and later changes to
  // `spin` would not reach it.
  MyAnimation spin = Entry(star->gameObject, MyAnimation::AnimTypes::CirularPunch, 0.8f);
  spin.rotationVal = 25;
  spin.vibration = 6;
  titleAnim->objectsToAnimate.push_back(spin);

  // The pager: a masked viewport whose content holds one page per room.
  GameObject* pagerObj = b.Node(canvas, "Pager", {0, 40}, {1100, 560});
  pagerObj->AddComponent<engine::Image>()->color = engine::Color::Clear();  // catches drags
  // Clips the row of pages to the 1100 by 560 viewport, so the pages beside the current one stay
  // hidden.
  pagerObj->AddComponent<engine::RectMask>();
  auto* scroll = pagerObj->AddComponent<engine::ScrollRect>();
  GameObject* content = pagerObj->AddChild("Content");
  scroll->content = &content->transform();
  scroll->horizontal = true;
  scroll->vertical = false;
  // With inertia off, the content does not glide on by itself after a drag, which leaves the final
  // position to the pager.
  scroll->inertia = false;
  auto* pager = pagerObj->AddComponent<RoomSelector>();
  auto* pages = pagerObj->AddComponent<ShowcasePages>();
  pages->pager = pager;
  pages->container = content;

  b.LabelledButton(canvas, "PrevButton", "<", {-660, 40}, {130, 130}, Palette::PanelLight,
                   [pager] { pager->PreviousScreen(); }, 70);
  b.LabelledButton(canvas, "NextButton", ">", {660, 40}, {130, 130}, Palette::PanelLight,
                   [pager] { pager->NextScreen(); }, 70);
  auto* counter = canvas->AddComponent<PageCounter>();
  counter->pager = pager;
  // The text is a first value only; the counter replaces it on its first update.
  counter->label = b.Label(canvas, "PageLabel", "1 / 8", {0, -270}, {400, 70}, 44, Palette::Muted);

  // Pop-ups come last so that they lie over everything else.
  GameObject* popupButton = b.LabelledButton(canvas, "PopupButton", "Show pop-up", {-300, -400}, {460, 130}, Palette::Orange)->gameObject;
  // These two buttons get no handler yet: they must be created before the pop-ups to lie under
  // them, but the managers they call do not exist until later.
  GameObject* rewardButton = b.LabelledButton(canvas, "RewardButton", "Get reward", {300, -400}, {460, 130}, Palette::Pink)->gameObject;

  // A pop-up with its own entrance animations, closed through its manager.
  GameObject* popup = b.Popup(canvas, "Popup", "Presentation helpers");
  GameObject* card = popup->Find("Card");
  auto* popupManager = popup->AddComponent<PopupManager>();
  // The manager sits on the very object it shows and hides, so its button handlers have to live
  // outside the pop-up or, for closing, inside it.
  popupManager->popUpPanel = popup;
  popupManager->openPopUpSoundClip = engine::Resources::LoadClip("Sounds/popup_open");
  popupManager->closeSoundClip = engine::Resources::LoadClip("Sounds/popup_close");
  auto* body = b.Label(card, "Body", "Panels punch, slide and spin in\neach time they are shown.", {0, 40},
                       {900, 200}, 44, Palette::Text);
  auto* ok = b.LabelledButton(card, "CloseButton", "Close", {0, -210}, {340, 120}, Palette::Green,
                              [popupManager] { popupManager->hideThePanel(); });
  auto* anim = popup->AddComponent<AnimationManager>();
  // The card, its body and its button each have an entry. The last value is the distance for the
  // moving ones: 300 along X for the body and 200 along Y for the button.
  anim->objectsToAnimate = {Entry(card, MyAnimation::AnimTypes::CentrePunch, 0.3f),
                            Entry(body->gameObject, MyAnimation::AnimTypes::MoveXPunch, 0.3f, 300),
                            Entry(ok->gameObject, MyAnimation::AnimTypes::MoveYPunch, 0.3f, 200)};

  // The reward message panel, which refuses a second message while it shows.
  GameObject* message = b.Popup(canvas, "MessagePanel", "Reward", {900, 520});
  GameObject* messageCard = message->Find("Card");
  auto* messagePanel = message->AddComponent<ShowMessegePanel>();
  // The title label was already made by the pop-up builder, so it is looked up by name instead of
  // being created again.
  messagePanel->titleText = messageCard->Find("Title")->GetComponent<engine::Text>();
  messagePanel->msgText = b.Label(messageCard, "Message", "", {0, 20}, {800, 200}, 46, Palette::Text);
  b.LabelledButton(messageCard, "OkButton", "OK", {0, -180}, {300, 110}, Palette::Green,
                   [messagePanel] { messagePanel->Close(); });

  // Attached last, now that both managers exist to be captured.
  b.OnClick(popupButton->GetComponent<engine::Button>(), [popupManager] { popupManager->showThePanel(); });
  b.OnClick(rewardButton->GetComponent<engine::Button>(),
            [messagePanel] { messagePanel->ShowReward("Reward", "You got 20 GEMS!"); });
}

}  // namespace game
