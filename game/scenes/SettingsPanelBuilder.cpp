/*
 * Builds the settings pop-up and the gear button that opens it. The Settings component sits on the
 * pop-up itself and receives pointers to the sound buttons, the speaker pictures and the speed
 * list. Calm mode is separate: its own component holds its widgets, and Settings gets no pointer
 * to it. The panel is built first, since the gear button takes the returned Settings pointer.
 */
#include "game/scenes/SettingsPanelBuilder.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/SetupArt.h"
#include "game/scenes/SceneBuilder.h"
#include "game/session/CalmModeSwitch.h"
#include "game/session/Settings.h"
#include "game/ui/Palette.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

namespace {

// Seconds taken off the base time per ball, one option per step the settings accept.
const char* const kSpeedNames[Settings::kMaxBallCallModeIndex + 1] = {"Relaxed", "Normal", "Brisk", "Fast",
                                                                      "Fastest"};

// Registers the art the first time a picture is found missing, so the builders work in whatever
// order they are called and later lookups skip the registration.
const engine::Sprite* Art(const std::string& path) {
  if (!engine::Resources::HasSprite(path)) SetupArt::Register();
  return engine::Resources::LoadSprite(path);
}

// A sound switch: the speaker picture is the button (the panel swaps it for on and off), with
// its name beside it.
engine::Button* SoundSwitch(SceneBuilder& b, GameObject* card, const std::string& name,
                            const std::string& label, Vector2 pos) {
  // A finger's size on the smallest phones.
  auto* icon = b.Picture(card, name, Art("Art/Setup/SoundOn"), {pos.x - 140, pos.y}, {134, 134});
  auto* button = icon->gameObject->AddComponent<engine::Button>();
  // The picture reaches to 73 left of pos.x (-140 + 67) and the label starts at 56 left of it (74
  // - 130), so 17 units stay free between them.
  b.Label(card, name + "Label", label, {pos.x + 74, pos.y}, {260, 90}, 44, Palette::Text, true,
          engine::TextAlign::MiddleLeft);
  return button;
}

// Calm mode: a switch of its own under the speed choice.
void BuildCalmModeSwitch(SceneBuilder& b, GameObject* card, float y) {
  b.Label(card, "CalmModeLabel", "Calm mode", {-260, y + 14}, {360, 70}, 44, Palette::Text, true,
          engine::TextAlign::MiddleLeft);
  b.Label(card, "CalmModeHint", "No shaking, flashing or bursts", {-90, y - 60}, {700, 44}, 36,
          Palette::Muted, false, engine::TextAlign::MiddleLeft);
  constexpr Vector2 kTrack{210, 110};  // a finger's size
  auto* track = b.Panel(card, "CalmModeSwitch", {200, y}, kTrack, Palette::Night, kTrack.y / 2);
  auto* calm = track->gameObject->AddComponent<CalmModeSwitch>();
  calm->button = track->gameObject->AddComponent<engine::Button>();
  calm->track = track;
  // The knob is a circle 96 across in a track 110 high, which leaves a rim of 7 above and below.
  // It ignores taps so that they reach the button on the track.
  auto* knob = b.Panel(track->gameObject, "Knob", {0, 0}, {kTrack.y - 14, kTrack.y - 14},
                       engine::Color::White(), (kTrack.y - 14) / 2);
  knob->raycastTarget = false;
  calm->knob = knob->gameObject;
  // Half the difference between the track's width and height: (210 - 110) / 2 = 50. A knob moved
  // 50 from the centre ends at 98 of the 105 half-width, so the rim at the side is 7 as well.
  calm->knobTravel = (kTrack.x - kTrack.y) / 2;
  calm->stateText = b.Label(card, "CalmModeState", "Off", {400, y}, {110, 70}, 40, Palette::Text, true,
                            engine::TextAlign::MiddleLeft);
}

}  // namespace

Settings* BuildSettingsPanel(SceneBuilder& b, GameObject* parent) {
  GameObject* popup = b.Popup(parent, "SettingsPanel", "Settings", {1040, 900});
  GameObject* card = popup->Find("Card");
  auto* settings = popup->AddComponent<Settings>();
  settings->unMute = Art("Art/Setup/SoundOn");
  settings->mute = Art("Art/Setup/SoundOff");

  // The four switches start with the "on" picture whatever the stored state is; showing the real
  // state is left to Settings, which holds both sprites.
  settings->VoiceBtn = SoundSwitch(b, card, "VoiceBtn", "Voice", {-240, 228});
  settings->soundEffectBtn = SoundSwitch(b, card, "SoundEffectBtn", "Effects", {240, 228});
  settings->musicBtn = SoundSwitch(b, card, "MusicBtn", "Music", {-240, 72});
  settings->allMuteBtn = SoundSwitch(b, card, "AllMuteBtn", "All sounds", {240, 72});

  b.Label(card, "SpeedLabel", "Ball speed", {-260, -60}, {360, 90}, 44, Palette::Text, true,
          engine::TextAlign::MiddleLeft);
  auto* speedBg = b.Panel(card, "BallCallDurationMode", {180, -60}, {440, 110}, Palette::Card, 30);
  auto* speed = speedBg->gameObject->AddComponent<engine::Dropdown>();
  speed->captionText = b.Label(speedBg->gameObject, "Label", "", {-20, 0}, {340, 90}, 42, Palette::Ink, true);
  b.Label(speedBg->gameObject, "Arrow", "\u25BC", {180, 0}, {60, 60}, 36, Palette::PanelLight);
  // An option's position in the list is the mode index, so the names have to stay in the order of
  // the steps.
  for (const char* option : kSpeedNames) speed->options.push_back(option);
  speed->itemHeight = 110;
  speed->itemFontSize = 42;
  // Set once the options are in place, so the index has an entry to refer to, and without
  // notifying, so that showing the current mode does not count as a choice by the player.
  speed->SetValueWithoutNotify(Settings::ballCallModeIndex);
  settings->ballCallDurationMode = speed;

  BuildCalmModeSwitch(b, card, -190);

  b.LabelledButton(
      card, "TryOnlineBtn", "Try online", {-220, -340}, {380, 120}, Palette::Sky,
      [settings] { settings->OnClictTryOnline(); }, 42);
  b.LabelledButton(
      card, "CloseBtn", "Close", {220, -340}, {380, 120}, Palette::Green, [settings] { settings->Close(); },
      42);
  return settings;
}

engine::Button* BuildSettingsButton(SceneBuilder& b, GameObject* parent, Vector2 pos, Settings* panel) {
  auto* gear = b.Picture(parent, "SettingsBtn", Art("Art/Setup/Gear"), pos, {120, 120});
  auto* button = gear->gameObject->AddComponent<engine::Button>();
  // The panel is checked at tap time; given nullptr, the gear is still drawn but a tap does
  // nothing.
  b.OnClick(button, [panel] {
    if (panel && panel->gameObject) panel->gameObject->SetActive(true);
  });
  return button;
}

}  // namespace game
