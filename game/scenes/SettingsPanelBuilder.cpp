#include "game/scenes/SettingsPanelBuilder.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/SetupArt.h"
#include "game/scenes/SceneBuilder.h"
#include "game/session/Settings.h"
#include "game/ui/Palette.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

namespace {

// Seconds taken off the base time per ball, one option per step the settings accept.
const char* const kSpeedNames[Settings::kMaxBallCallModeIndex + 1] = {"Relaxed", "Normal", "Brisk", "Fast",
                                                                      "Fastest"};

const engine::Sprite* Art(const std::string& path) {
  if (!engine::Resources::HasSprite(path)) SetupArt::Register();
  return engine::Resources::LoadSprite(path);
}

// A sound switch: the speaker picture is the button (the panel swaps it for on and off), with
// its name beside it.
engine::Button* SoundSwitch(SceneBuilder& b, GameObject* card, const std::string& name,
                            const std::string& label, Vector2 pos) {
  auto* icon = b.Picture(card, name, Art("Art/Setup/SoundOn"), {pos.x - 140, pos.y}, {120, 120});
  auto* button = icon->gameObject->AddComponent<engine::Button>();
  b.Label(card, name + "Label", label, {pos.x + 60, pos.y}, {260, 90}, 44, Palette::Text, true,
          engine::TextAlign::MiddleLeft);
  return button;
}

}  // namespace

Settings* BuildSettingsPanel(SceneBuilder& b, GameObject* parent) {
  GameObject* popup = b.Popup(parent, "SettingsPanel", "Settings", {1040, 800});
  GameObject* card = popup->Find("Card");
  auto* settings = popup->AddComponent<Settings>();
  settings->unMute = Art("Art/Setup/SoundOn");
  settings->mute = Art("Art/Setup/SoundOff");

  settings->VoiceBtn = SoundSwitch(b, card, "VoiceBtn", "Voice", {-240, 170});
  settings->soundEffectBtn = SoundSwitch(b, card, "SoundEffectBtn", "Effects", {240, 170});
  settings->musicBtn = SoundSwitch(b, card, "MusicBtn", "Music", {-240, 20});
  settings->allMuteBtn = SoundSwitch(b, card, "AllMuteBtn", "All sounds", {240, 20});

  b.Label(card, "SpeedLabel", "Ball speed", {-260, -130}, {360, 90}, 44, Palette::Text, true,
          engine::TextAlign::MiddleLeft);
  auto* speedBg = b.Panel(card, "BallCallDurationMode", {180, -130}, {440, 110}, Palette::Card, 30);
  auto* speed = speedBg->gameObject->AddComponent<engine::Dropdown>();
  speed->captionText = b.Label(speedBg->gameObject, "Label", "", {-20, 0}, {340, 90}, 42, Palette::Ink, true);
  b.Label(speedBg->gameObject, "Arrow", "\u25BC", {180, 0}, {60, 60}, 34, Palette::PanelLight);
  for (const char* option : kSpeedNames) speed->options.push_back(option);
  speed->itemHeight = 110;
  speed->itemFontSize = 42;
  speed->SetValueWithoutNotify(Settings::ballCallModeIndex);
  settings->ballCallDurationMode = speed;

  b.LabelledButton(
      card, "TryOnlineBtn", "Try online", {-220, -290}, {380, 120}, Palette::Sky,
      [settings] { settings->OnClictTryOnline(); }, 42);
  b.LabelledButton(
      card, "CloseBtn", "Close", {220, -290}, {380, 120}, Palette::Green, [settings] { settings->Close(); },
      42);
  return settings;
}

engine::Button* BuildSettingsButton(SceneBuilder& b, GameObject* parent, Vector2 pos, Settings* panel) {
  auto* gear = b.Picture(parent, "SettingsBtn", Art("Art/Setup/Gear"), pos, {120, 120});
  auto* button = gear->gameObject->AddComponent<engine::Button>();
  b.OnClick(button, [panel] {
    if (panel && panel->gameObject) panel->gameObject->SetActive(true);
  });
  return button;
}

}  // namespace game
