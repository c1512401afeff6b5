#include "game/scenes/PowerupBarPanel.h"

#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/art/PowerupArt.h"
#include "game/round/PowerupBar.h"
#include "game/session/MotionSettings.h"
#include "game/ui/Palette.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

namespace {

constexpr Vector2 kRootSize{600, 170};
constexpr Vector2 kBarSize{276, 64};
constexpr float kButton = 160;  // the bar's power-up button, well above the 110-unit touch minimum
constexpr float kInsta = 124;

// The full-bar glow breathes and turns slowly so the waiting power-up catches the eye (not in
// calm mode).
class PowerupGlow : public engine::Component {
 public:
  void Update() override {
    if (MotionSettings::reducedMotion) {
      // Calm mode: the glow simply stays lit.
      transform().localScale = {1, 1, 1};
      transform().localEulerAngles.z = 0;
      return;
    }
    const float t = static_cast<float>(engine::Time::time);
    const float k = 1.0f + 0.07f * std::sin(t * 5.0f);
    transform().localScale = {k, k, 1};
    transform().localEulerAngles.z = std::fmod(t * 30.0f, 360.0f);
  }
};

GameObject* BuildFullGlow(GameObject* parent) {
  GameObject* fx = parent->AddChild("PowerupFullFx");
  fx->transform().sizeDelta = {kButton + 56, kButton + 56};
  auto* img = fx->AddComponent<engine::Image>();
  img->sprite = engine::Resources::LoadSprite("Powerups/FullGlow");
  img->raycastTarget = false;  // the glow lies over the button and must let its taps through
  fx->AddComponent<PowerupGlow>();
  return fx;
}

}  // namespace

GameObject* BuildPowerupBar(SceneBuilder& b, GameObject* parent, Vector2 pos, GameObject* iappanel) {
  PowerupArt::Register();
  GameObject* root = b.Node(parent, "PowerupBar", pos, kRootSize);
  auto* bar = root->AddComponent<PowerupBar>();
  bar->iappanel = iappanel;

  auto* back = b.Panel(root, "Back", {0, 0}, kRootSize, Palette::Deep.WithAlpha(220), 60);
  back->raycastTarget = false;

  // Insta power on the left: two gems fill the bar at once.
  auto* insta = b.Panel(root, "InstaPowerButton", {-kRootSize.x / 2 + 16 + kInsta / 2, 6}, {kInsta, kInsta},
                        engine::Color::White(), 0);
  insta->sprite = engine::Resources::LoadSprite("Powerups/InstaPower");
  bar->instaPowerBtn = insta->gameObject->AddComponent<engine::Button>();
  b.OnClick(bar->instaPowerBtn, [bar] { bar->InstaPowerActivation(); });
  auto* cost = b.Panel(insta->gameObject, "Cost", {0, -kInsta / 2 + 4}, {84, 40}, Palette::Night, 20);
  cost->raycastTarget = false;
  b.Label(cost->gameObject, "Label", "2", {-12, 0}, {40, 36}, 36, Palette::Gold, true);
  auto* gem = b.Picture(cost->gameObject, "Gem",
                        engine::Resources::LoadSprite(PowerupArt::PathOf(PowerUp::Gem)), {20, 0}, {34, 34});
  gem->raycastTarget = false;

  // The bar: a track with four quarters; the fill grows with each daub and runs down while cooling.
  engine::Slider* slider = b.ProgressBar(root, "Bar", {-10, 0}, kBarSize, 6);
  GameObject* barObj = slider->gameObject;
  for (int q = 1; q < 4; ++q) {
    auto* tick = b.Panel(barObj, "Tick" + std::to_string(q), {-kBarSize.x / 2 + kBarSize.x / 4 * q, 0},
                         {4, 40}, Palette::Muted.WithAlpha(140));
    tick->raycastTarget = false;
  }
  bar->slider = slider;

  // The power-up button on the right shows what the full bar will give.
  auto* well = b.Panel(root, "ButtonWell", {kRootSize.x / 2 - 10 - kButton / 2, 0},
                       {kButton + 12, kButton + 12}, Palette::Night, 0);
  well->shape = engine::Image::Shape::Ellipse;
  well->raycastTarget = false;
  auto* icon = b.Picture(root, "PowerupButton", PowerupArt::BarIcon(0),
                         {kRootSize.x / 2 - 10 - kButton / 2, 0}, {kButton, kButton});
  bar->powerupImage = icon;
  bar->BarPowerupCunsumtionBtn = icon->gameObject->AddComponent<engine::Button>();
  bar->BarPowerupCunsumtionBtn->interactable = false;
  b.OnClick(bar->BarPowerupCunsumtionBtn, [bar] { bar->ConsumePowerup(); });
  for (int i = 0; i < 7; ++i) bar->powerIconsOnBar.push_back(PowerupArt::BarIcon(i));
  bar->fxPwrupFull = BuildFullGlow;

  // A notice under the bar when nothing is left to offer (or while the power-up offer runs).
  auto* notice = b.Panel(root, "NoPowerupPanel", {40, -kRootSize.y / 2 - 50}, {460, 84},
                         Palette::Red.WithAlpha(230), 42);
  notice->raycastTarget = false;
  bar->noPwrupImage = notice;
  bar->noPwrupText =
      b.Label(notice->gameObject, "Label", "No power-ups left", {0, 0}, {420, 70}, 38, Palette::Text, true);
  bar->noPwrupPanel = notice->gameObject;
  notice->gameObject->SetActive(false);
  return root;
}

}  // namespace game
