/*
 * Builds two pop-ups, the player's profile and the choice of a display name, and wires their
 * widgets to the Profile and DisplayName components. The builders make the objects, hand pointers
 * to the components and attach the taps; the decisions are left to the components. Parts that
 * share one place on the card start hidden or are swapped in pairs. Lambdas capture plain pointers
 * by value, so an object has to be built before the button that refers to it.
 */
#include "game/scenes/ProfilePanel.h"

#include "engine/assets/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/DisplayName.h"
#include "game/player/Profile.h"
#include "game/social/AppleSignInController.h"
#include "game/social/FBController.h"
#include "game/ui/Palette.h"

namespace game {

namespace {

constexpr engine::Vector2 kCard{1400, 1000};

// The background panel doubles as the input's object, and the text and the hint lie over each
// other in the same rectangle, 25 units in from the sides and 10 from top and bottom. The hint
// uses the same ink colour at a lower alpha, which tells it apart from typed text.
engine::InputField* Field(SceneBuilder& b, engine::GameObject* parent, const std::string& name,
                          engine::Vector2 pos, engine::Vector2 size, const std::string& hint, int limit) {
  auto* back = b.Panel(parent, name, pos, size, Palette::Card, 24);
  auto* field = back->gameObject->AddComponent<engine::InputField>();
  field->characterLimit = limit;
  field->textComponent = b.Label(back->gameObject, "Text", "", {0, 0}, {size.x - 50, size.y - 20}, 42,
                                 Palette::Ink, false, engine::TextAlign::MiddleLeft);
  field->placeholder = b.Label(back->gameObject, "Placeholder", hint, {0, 0}, {size.x - 50, size.y - 20}, 42,
                               Palette::Ink.WithAlpha(170), false, engine::TextAlign::MiddleLeft);
  return field;
}

// Makes a display-only slider: it is not interactable, has no transition tint, and its track and
// fill let taps through.
engine::Slider* ProgressBar(SceneBuilder& b, engine::GameObject* parent, engine::Vector2 pos,
                            engine::Vector2 size) {
  engine::GameObject* bar = b.Node(parent, "LevelProgress", pos, size);
  auto* slider = bar->AddComponent<engine::Slider>();
  slider->interactable = false;
  slider->transition = engine::Selectable::Transition::None;
  auto* track = b.FillPanel(bar, "Track", Palette::Night);
  track->cornerRadius = size.y / 2;
  track->raycastTarget = false;
  // The margin of 5 and the "- 5" in the fill's corner radius belong together. With the 50-unit
  // height used below, the track radius is 25, the fill area is 40 high and the fill radius is 20,
  // so both ends stay fully round. Change one and the other has to follow.
  engine::GameObject* area = b.Fill(bar, "FillArea", 5);
  engine::GameObject* fill = area->AddChild("Fill");
  // Both anchors sit on the left edge and sizeDelta is zero, so the fill starts with no width and
  // the full height of its area until the slider drives it through fillRect.
  fill->transform().anchorMin = {0, 0};
  fill->transform().anchorMax = {0, 1};
  fill->transform().sizeDelta = {0, 0};
  fill->transform().pivot = {0, 0.5f};
  auto* img = fill->AddComponent<engine::Image>();
  img->color = Palette::Green;
  img->cornerRadius = size.y / 2 - 5;
  img->raycastTarget = false;
  slider->fillRect = &fill->transform();
  return slider;
}

// A small pop-up with a message and a close button, over the profile card.
engine::GameObject* MessagePopup(SceneBuilder& b, engine::GameObject* parent, const std::string& name,
                                 const std::string& title, const std::string& text) {
  engine::GameObject* popup = b.Popup(parent, name, title, {1000, 560});
  engine::GameObject* card = popup->Find("Card");
  b.Label(card, "Message", text, {0, 40}, {900, 240}, 40, Palette::Text);
  b.LabelledButton(card, "Ok", "OK", {0, -190}, {340, 120}, Palette::Sky,
                   [popup] { popup->SetActive(false); });
  return popup;
}

}  // namespace

engine::GameObject* BuildProfilePanel(SceneBuilder& b, engine::GameObject* parent) {
  // A sibling of the panel rather than its child, so closing the profile does not deactivate the
  // sign-in components.
  engine::GameObject* services = b.Node(parent, "ProfileServices", {0, 0}, {0, 0});  // no picture, no taps
  auto* fb = services->AddComponent<FBController>();
  auto* apple = services->AddComponent<AppleSignInController>();

  engine::GameObject* panel = b.Popup(parent, "ProfilePanel", "Profile", kCard);
  engine::GameObject* card = panel->Find("Card");
  auto* profile = panel->AddComponent<Profile>();
  profile->fbController = fb;
  profile->appleSignInController = apple;

  // Left: who the player is.
  const float lx = -340;
  // A radius of half the side makes a circle: 115 for the 230 frame and 105 for the 210 picture,
  // which leaves a gold ring 10 units wide.
  auto* picFrame = b.Panel(card, "PictureFrame", {lx, 250}, {230, 230}, Palette::Gold, 115);
  picFrame->raycastTarget = false;
  profile->fbprofilePic = b.Picture(picFrame->gameObject, "Picture", nullptr, {0, 0}, {210, 210});
  profile->fbprofilePic->color = Palette::PanelLight;
  profile->fbprofilePic->cornerRadius = 105;
  profile->fbprofileName = b.Label(card, "Name", "", {lx, 90}, {600, 70}, 52, Palette::Text, true);
  profile->accountIdText = b.Label(card, "AccountId", "", {lx, 30}, {600, 50}, 36, Palette::Muted);
  b.Label(card, "LevelCaption", "Level", {lx - 180, -50}, {200, 60}, 40, Palette::Muted);
  profile->levelText = b.Label(card, "Level", "1", {lx - 30, -50}, {160, 70}, 56, Palette::Gold, true);
  profile->levelProgressSlider = ProgressBar(b, card, {lx, -130}, {560, 50});

  // Referral (store build): the friend's code to redeem, or what became of it, and the own code.
  auto* redeem = b.Panel(card, "RedeemPanel", {lx, -255}, {600, 130}, Palette::Deep, 24);
  // The field's pointer is not kept; Profile is given just the enclosing panel, so the object
  // names below it should stay stable.
  Field(b, redeem->gameObject, "CodeField", {-95, 0}, {380, 100}, "Friend's code", 64);
  b.LabelledButton(
      redeem->gameObject, "Redeem", "Redeem", {195, 0}, {190, 110}, Palette::Green,
      [profile] { profile->RedeemRefferal(); }, 36);
  profile->redeemPanel = redeem->gameObject;
  redeem->gameObject->SetActive(false);

  // Takes the same place and size as the redeem panel, so the two must not be active together. Try
  // Again and the Referral Code button each hide this one and show the other.
  auto* referred = b.Panel(card, "ReferredPanel", {lx, -255}, {600, 130}, Palette::Deep, 24);
  b.Label(referred->gameObject, "Message", "", {-95, 0}, {390, 120}, 36, Palette::Text);
  // After a failure: back to the code.
  engine::Button* again = b.LabelledButton(referred->gameObject, "TryAgain", "Try Again", {195, 0},
                                           {190, 110}, Palette::Sky, nullptr, 36);
  b.OnClick(again, [referred, redeem] {
    referred->gameObject->SetActive(false);
    redeem->gameObject->SetActive(true);
  });
  profile->referredPanel = referred->gameObject;
  referred->gameObject->SetActive(false);

  auto* share = b.Panel(card, "ShareRef", {lx, -395}, {600, 130}, Palette::Deep, 24);
  b.Label(share->gameObject, "Caption", "Your code", {-210, 0}, {160, 60}, 36, Palette::Muted);
  Field(b, share->gameObject, "Code", {80, 0}, {400, 100}, "", 64);
  profile->shareRefpromt = share->gameObject;
  share->gameObject->SetActive(false);

  // Right: what the player can do, in rows far enough apart for a finger on the smallest phones;
  // the close button sits in the header.
  const float rx = 340;
  // Row centres are 133 units apart and the buttons are 112 high, which leaves 21 units between
  // neighbours. A new row or a taller button has to keep that gap.
  const float rowY[] = {305, 172, 39, -94, -227, -360};
  const engine::Vector2 btn{560, 112};
  engine::Button* fbButton = b.LabelledButton(
      card, "FacebookBtn", "Facebook Login", {rx, rowY[0]}, btn, Palette::Sky,
      [profile] { profile->Login(); }, 40);
  // The text is reached through the child name "Label" that LabelledButton gives its caption, so
  // that name is part of the contract here and for the Apple button.
  profile->fbBtnText = fbButton->gameObject->Find("Label")->GetComponent<engine::Text>();
  engine::Button* appleButton = b.LabelledButton(
      card, "AppleBtn", "Log In With Apple", {rx, rowY[0]}, btn, Palette::Ink,
      [profile] { profile->AppleSignIn(); }, 40);
  profile->appleBtnText = appleButton->gameObject->Find("Label")->GetComponent<engine::Text>();
  // Apple and Facebook share the first row. Apple starts hidden so that the two buttons do not
  // cover each other.
  appleButton->gameObject->SetActive(false);
  engine::Button* tryOnline = b.LabelledButton(
      card, "TryOnline", "Go Online", {rx, rowY[1]}, btn, Palette::Green,
      [profile] { profile->OnClictTryOnline(); }, 40);
  profile->tryOnlineBtn = tryOnline->gameObject;
  tryOnline->gameObject->SetActive(false);

  // Half-width buttons: 270 wide at 145 either side of the column centre gives a gap of 20 and a
  // total width of 560, flush with the full-width rows.
  b.LabelledButton(
      card, "RateBtn", "Rate Us", {rx - 145, rowY[2]}, {270, 112}, Palette::Gold,
      [profile] { profile->OnClickRateNow(); }, 38);
  b.LabelledButton(
      card, "ContactBtn", "Contact Us", {rx + 145, rowY[2]}, {270, 112}, Palette::PanelLight,
      [profile] { profile->ContactUs(); }, 38);
  engine::Button* review = b.LabelledButton(
      card, "ReviewBtn", "Review Reward", {rx - 145, rowY[3]}, {270, 112}, Palette::Orange,
      [profile] { profile->OnClickEmail(); }, 36);
  profile->ratingRewardBtn = review->gameObject;
  b.LabelledButton(
      card, "PrivacyBtn", "Privacy", {rx + 145, rowY[3]}, {270, 112}, Palette::PanelLight,
      [profile] { profile->OpenPrivacyPolicy(); }, 38);

  engine::Button* redeemOpen = b.LabelledButton(
      card, "RedeemBtn", "Referral Code", {rx, rowY[4]}, btn, Palette::Violet,
      [profile] {
        // Both panels are looked up through the component at tap time, and the referral result is
        // hidden first because it occupies the same spot as the code entry.
        profile->referredPanel->SetActive(false);
        profile->redeemPanel->SetActive(true);
      },
      40);
  profile->redeemBtnInProfile = redeemOpen->gameObject;

  // Parented to the panel instead of the card, so its shade covers the whole profile, and it
  // disappears together with the panel.
  profile->noInternetPanel = MessagePopup(b, panel, "NoInternetPanel", "Offline",
                                          "You are playing offline.\nGo online to redeem a code.");

  // Deleting takes two taps: the button on the card merely opens this pop-up, and DeleteProfile
  // runs from the Delete button inside it. The pop-up is built first because the card's button
  // captures its pointer.
  engine::GameObject* confirm = b.Popup(panel, "DeleteConfirm", "Delete Profile?", {1000, 560});
  engine::GameObject* confirmCard = confirm->Find("Card");
  b.Label(confirmCard, "Message", "All levels, gems and tickets are reset.\nThis cannot be undone.", {0, 40},
          {900, 200}, 40, Palette::Text);
  b.LabelledButton(confirmCard, "Delete", "Delete", {200, -180}, {340, 120}, Palette::Red,
                   [profile] { profile->DeleteProfile(); });
  b.LabelledButton(confirmCard, "Keep", "Keep", {-200, -180}, {340, 120}, Palette::PanelLight,
                   [confirm] { confirm->SetActive(false); });

  b.LabelledButton(
      card, "DeleteBtn", "Delete Profile", {rx, rowY[5]}, btn, Palette::Red,
      [confirm] { confirm->SetActive(true); }, 38);
  // Placed from the card's top right corner: for the 1400 x 1000 card the centre is (570, 440), so
  // the button ends 20 units from the right edge and 10 from the top, above the first row.
  b.LabelledButton(
      card, "CloseBtn", "Close", {kCard.x / 2 - 130, kCard.y / 2 - 60}, {220, 100}, Palette::Deep,
      [panel] { panel->SetActive(false); }, 40);
  return panel;
}

engine::GameObject* BuildDisplayNamePanel(SceneBuilder& b, engine::GameObject* parent) {
  engine::GameObject* holder = b.Fill(parent, "DisplayName");
  auto* dn = holder->AddComponent<DisplayName>();
  engine::GameObject* panel = b.Popup(holder, "DisplayNamePanel", "Choose Your Name", {1100, 640});
  engine::GameObject* card = panel->Find("Card");
  dn->displayNamePanel = panel;
  // The field accepts up to 40 characters although the hint says 3 to 15, so the field itself does
  // not enforce that range; the text goes on to CatchDisplayName.
  engine::InputField* field = Field(b, card, "NameField", {0, 90}, {820, 110}, "3 to 15 characters", 40);
  // Leaving the field and then pressing Go passes the same text twice, so CatchDisplayName has to
  // tolerate repeated calls.
  field->onEndEdit.AddListener([dn](const std::string& text) { dn->CatchDisplayName(text); });
  dn->msgText = b.Label(card, "Message", "", {0, -40}, {1000, 80}, 36, Palette::Gold);
  auto go = [dn, field] {
    // Confirming also takes what is typed, without needing the field to lose focus first.
    dn->CatchDisplayName(field->text());
    // The message label serves as the verdict: an empty one means the name was accepted. Text left
    // in it, even from an earlier attempt, keeps OnClickGo from running, so CatchDisplayName has
    // to clear it for a good name.
    if (dn->msgText->text.empty()) dn->OnClickGo();
  };
  b.LabelledButton(card, "Go", "Go", {0, -200}, {380, 130}, Palette::Green, go, 50);
  // Enter in the field (the keyboard's done key) presses Go.
  field->onSubmit.AddListener([go](const std::string&) { go(); });
  return panel;
}

}  // namespace game
