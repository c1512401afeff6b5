/*
 * Plays the part of a Facebook login with nothing but a name in the preferences store.
 * LogInWithReadPermissions parks its callback and opens the dialog; a button then calls
 * FinishLogIn, which stores the name and answers that callback directly. The token, the id and the
 * profile are worked out from the stored name on each request, so nothing else has to be kept in
 * step. Init and GraphRequest answer through the main-thread queue instead, and Init has to run
 * before a stored name counts as a session.
 */
#include "game/social/DevFacebookProvider.h"

#include <cctype>
#include <memory>
#include <nlohmann/json.hpp>

#include "cloud/core/DevFacebookTokens.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Clock.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/scenes/SceneBuilder.h"
#include "game/ui/Palette.h"

namespace game {

namespace {

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // Blank text ends here, since substr throws when its start is npos.
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// The development profile picture: a round badge.
const engine::Sprite* ProfilePicture() {
  const char* path = "DevFacebook/Picture";
  // Built once and registered under its path; later calls load that same sprite.
  if (!engine::Resources::HasSprite(path)) {
    auto sprite = std::make_shared<engine::Sprite>();
    engine::DrawCommand back;
    back.kind = engine::DrawCommand::Kind::Circle;
    back.center = {0.5f, 0.5f};
    back.size = {1, 1};
    back.color = Palette::Sky;
    sprite->shapes.push_back(back);
    engine::DrawCommand head = back;
    head.center = {0.5f, 0.38f};
    head.size = {0.36f, 0.36f};
    head.color = Palette::Card;
    sprite->shapes.push_back(head);
    engine::DrawCommand body = back;
    body.center = {0.5f, 0.86f};
    body.size = {0.62f, 0.5f};
    body.color = Palette::Card;
    sprite->shapes.push_back(body);
    engine::Resources::RegisterSprite(path, sprite);
  }
  return engine::Resources::LoadSprite(path);
}

}  // namespace

std::string DevFacebookProvider::SubjectFor(const std::string& name) {
  std::string subject = "dev-";
  // "Anna B" becomes "dev-anna_b". The unsigned char matters: isalnum and tolower are undefined
  // for negative values, which a plain char can hold for bytes above 127.
  for (unsigned char c : name) subject += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '_';
  return subject;
}

void DevFacebookProvider::Init(const std::string& appId, std::function<void()> onInitComplete) {
  initialized_ = true;
  if (onInitComplete) engine::MainThread::Post(std::move(onInitComplete));
}

bool DevFacebookProvider::IsLoggedIn() const {
  return initialized_ && !engine::Prefs::GetString(kSessionKey, "").empty();
}

std::string DevFacebookProvider::AccessTokenText() const {
  if (!IsLoggedIn()) return "";
  const std::string name = engine::Prefs::GetString(kSessionKey, "");
  // Microseconds become whole seconds, the unit the lifetime is in: 24 * 60 * 60 adds 86400.
  const int64_t now = engine::Clock::NowUnixMicros() / 1'000'000;
  return cloud::DevFacebookTokens::Sign(SubjectFor(name), name, now + kTokenLifetimeSeconds);
}

bool DevFacebookProvider::IsDialogOpen() const { return dialog_.alive(); }

void DevFacebookProvider::LogInWithReadPermissions(
    const std::vector<std::string>& permissions,
    std::function<void(std::optional<FacebookLoginResult>)> onResult) {
  // Stored before the open-dialog test, so the dialog already showing answers the latest caller
  // and the earlier callback is dropped.
  pending_ = std::move(onResult);
  if (IsDialogOpen()) return;
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (!scene) {
    // With no scene to draw in, the caller still gets an answer, a cancelled one.
    FinishLogIn(std::nullopt);
    return;
  }
  SceneBuilder b(*scene);
  engine::GameObject* root = b.Canvas("DevFacebookDialog", 100);
  dialog_ = root;
  engine::GameObject* popup = b.Popup(root, "Dialog", "Facebook sign-in", {960, 600});
  engine::GameObject* card = popup->Find("Card");
  b.Label(card, "Hint", "Development sign-in: the name to play as", {0, 130}, {860, 60}, 36, Palette::Muted);

  auto* fieldBack = b.Panel(card, "Name", {0, 30}, {760, 110}, Palette::Card, 24);
  auto* field = fieldBack->gameObject->AddComponent<engine::InputField>();
  field->characterLimit = 20;
  field->textComponent = b.Label(fieldBack->gameObject, "Text", "", {0, 0}, {700, 90}, 46, Palette::Ink,
                                 false, engine::TextAlign::MiddleLeft);
  field->placeholder = b.Label(fieldBack->gameObject, "Placeholder", "First name", {0, 0}, {700, 90}, 46,
                               Palette::Ink.WithAlpha(110), false, engine::TextAlign::MiddleLeft);

  // The buttons reach the provider only while it is still the one in use.
  std::weak_ptr<bool> alive = alive_;
  b.LabelledButton(card, "SignIn", "Sign in", {190, -170}, {340, 120}, Palette::Sky, [this, alive, field] {
    if (!alive.expired()) FinishLogIn(field->text());
  });
  b.LabelledButton(card, "Cancel", "Cancel", {-190, -170}, {340, 120}, Palette::PanelLight, [this, alive] {
    if (!alive.expired()) FinishLogIn(std::nullopt);
  });
  popup->SetActive(true);
}

void DevFacebookProvider::FinishLogIn(const std::optional<std::string>& name) {
  if (engine::GameObject* d = dialog_.get()) engine::Destroy(d);
  dialog_ = engine::ObjectRef();
  // The callback leaves pending_ before it runs, and dialog_ is already cleared, so it may start
  // another login without finding this dialog open or having its own callback wiped.
  auto done = std::move(pending_);
  pending_ = nullptr;
  if (!done) return;
  // Three outcomes: no name sets cancelled; a blank name leaves the result as constructed, which
  // FBController logs as an empty response; a name such as " Anna " is stored as "Anna" and
  // rawResult is filled.
  FacebookLoginResult result;
  if (!name) {
    result.cancelled = true;
  } else if (const std::string n = Trimmed(*name); !n.empty()) {
    engine::Prefs::SetString(kSessionKey, n);
    engine::Prefs::Save();
    result.rawResult = "{\"signedIn\":true}";
  }
  done(result);
}

void DevFacebookProvider::LogOut() {
  engine::Prefs::DeleteKey(kSessionKey);
  engine::Prefs::Save();
}

void DevFacebookProvider::GraphRequest(const std::string& path,
                                       std::function<void(const FacebookGraphResult&)> onResult) {
  FacebookGraphResult result;
  if (!IsLoggedIn()) {
    result.error = "No active session";
  } else if (path.starts_with("/me?")) {
    const std::string name = engine::Prefs::GetString(kSessionKey, "");
    nlohmann::json me;
    me["id"] = SubjectFor(name);
    me["first_name"] = name;
    result.json = me.dump();
  } else if (path.starts_with("/me/picture")) {
    result.picture = ProfilePicture();
  } else {
    result.error = "Unknown graph path";
  }
  // The lambda holds copies of the callback and the result, so it does not depend on this provider
  // still existing.
  if (onResult) engine::MainThread::Post([onResult, result] { onResult(result); });
}

}  // namespace game
