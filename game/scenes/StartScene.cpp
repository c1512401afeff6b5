/*
 * Lays out the opening screen and connects it to a StartController. Session objects are added
 * before any interface, then come the backdrop and title, the sign-in components on a root of
 * their own, and two panels that share the lower part of the canvas. The loading panel starts
 * visible and the sign-in panel hidden; the controller receives both, along with the slider,
 * buttons and log text.
 */
#include "game/scenes/StartScene.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/art/ArtBook.h"
#include "game/rewards/TimeTracker.h"
#include "game/scenes/SceneBuilder.h"
#include "game/scenes/SessionObjects.h"
#include "game/session/StartController.h"
#include "game/social/AppleSignInController.h"
#include "game/social/FBController.h"
#include "game/ui/Palette.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

namespace {

// The title: the five letters as called balls.
void Title(SceneBuilder& b, GameObject* canvas) {
  // Each letter serves as both the picture's name and the face of its ball.
  static const char* kLetters[] = {"B", "I", "N", "G", "O"};
  GameObject* title = b.Node(canvas, "Title", {0, 250}, {1180, 220});
  for (int i = 0; i < 5; ++i) {
    // One slot per letter, filled on first use and kept for later builds, because the picture gets
    // only a bare pointer. Balls stand 240 units apart, from -480 for i = 0 to 480 for i = 4, and
    // alternate between 14 units above and below the title's centre line.
    static std::shared_ptr<engine::Sprite> balls[5];
    if (!balls[i]) balls[i] = ArtBook::Ball(Palette::Column(i), kLetters[i]);
    auto* ball = b.Picture(title, kLetters[i], balls[i].get(), {-480.0f + 240.0f * i, i % 2 ? -14.0f : 14.0f},
                           {210, 210});
    ball->raycastTarget = false;
  }
  b.Label(canvas, "Subtitle", "Daub your way around the world", {0, 80}, {1200, 70}, 44, Palette::Muted);
}

engine::Slider* LoadingBar(SceneBuilder& b, GameObject* parent) {
  return b.ProgressBar(parent, "Slider", {0, -30}, {900, 56}, 7);
}

}  // namespace

void BuildStart(engine::Scene& scene) {
  AddSessionObjects(scene);

  SceneBuilder b(scene);
  GameObject* canvas = b.Canvas();
  // Static for the same reason as the balls: it owns the sprite whose bare pointer the picture
  // gets.
  static std::shared_ptr<engine::Sprite> background =
      ArtBook::VerticalGradient(Palette::Deep, Palette::Night);
  auto* back = b.Picture(canvas, "Background", background.get(), {0, 0}, {0, 0});
  // The picture was created with zero size, so its extent comes from this stretch.
  back->gameObject->transform().Stretch(-1200, -100, -1200, -100);
  back->raycastTarget = false;
  Title(b, canvas);

  GameObject* social = scene.CreateRoot("SocialLogin");
  auto* fb = social->AddComponent<FBController>();
  social->AddComponent<AppleSignInController>();

  // A node without size that only carries the controller. The panels are its siblings under the
  // canvas, not its children, so hiding either of them leaves this object active.
  GameObject* screen = b.Node(canvas, "StartScreen", {0, 0}, {0, 0});
  auto* start = screen->AddComponent<StartController>();
  start->fbController = fb;

  // Loading: the bar and what it is doing.
  auto* loading = b.Panel(canvas, "LoadingPanel", {0, -230}, {1100, 240}, Palette::Panel.WithAlpha(200), 48);
  loading->raycastTarget = false;
  b.Label(loading->gameObject, "Label", "Loading...", {0, 60}, {900, 70}, 44, Palette::Text, true);
  start->slider = LoadingBar(b, loading->gameObject);
  start->loadingPanel = loading->gameObject;

  // Sign-in: guest or Facebook (Apple is not offered on this screen).
  auto* login = b.Panel(canvas, "LoginPanel", {0, -240}, {1300, 360}, Palette::Panel.WithAlpha(220), 48);
  b.Label(login->gameObject, "Prompt", "How would you like to play?", {0, 115}, {1200, 70}, 46, Palette::Text,
          true);
  auto* guest = b.LabelledButton(
      login->gameObject, "GuestLoginBtn", "Play as Guest", {-300, -40}, {540, 150}, Palette::Green,
      [start] { start->LoginAsGuest(); }, 50);
  auto* facebook = b.LabelledButton(
      login->gameObject, "FBLoginBtn", "Facebook", {300, -40}, {540, 150}, engine::Color::Hex(0x3b5bdb),
      [start] { start->LoginFacebook(); }, 50);
  auto* apple = b.LabelledButton(login->gameObject, "ApplesigninBtn", "Sign in with Apple", {0, -150},
                                 {540, 110}, Palette::Ink, nullptr, 40);
  start->GuestLoginBtn = guest->gameObject;
  start->FBLoginBtn = facebook->gameObject;
  start->ApplesigninBtn = apple->gameObject;
  start->loginPanel = login->gameObject;
  // This panel spans y -420 to -60 and the loading panel -350 to -110, so both visible at once
  // would overlap.
  login->gameObject->SetActive(false);

  start->logText = b.Label(canvas, "LogText", "", {0, -470}, {1400, 100}, 36, Palette::Muted.WithAlpha(170),
                           false, engine::TextAlign::LowerCenter);
}

}  // namespace game
