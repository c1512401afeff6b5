/*
 * Keeps the process-wide table of scene builders and the scene-loaded listeners, and passes load
 * requests to the current Engine. LoadScene builds nothing itself: it checks the name against the
 * table and hands it to the engine. The table is read again by RunSceneBuilder, which fills the
 * new scene, and NotifySceneLoaded then calls the listeners. A scene must therefore be registered
 * before it is requested.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <map>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

struct Registered {
  std::string name;
  SceneManager::Builder builder;
};

// Built on first use, so registering from another file's static initialiser works whatever the
// initialisation order.
std::vector<Registered>& scenes() {
  static std::vector<Registered> s;
  return s;
}

std::map<int, SceneManager::Listener>& listeners() {
  static std::map<int, SceneManager::Listener> l;
  return l;
}

int g_nextListener = 1;

}  // namespace

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
  for (auto& s : scenes())
    if (s.name == name) {
      // Replacing in place keeps the scene's position, and so its build index; it also keeps names
      // unique.
      s.builder = std::move(builder);
      return;
    }
  scenes().push_back({name, std::move(builder)});
}

bool SceneManager::HasScene(const std::string& name) { return BuildIndexOf(name) >= 0; }

int SceneManager::BuildIndexOf(const std::string& name) {
  auto& s = scenes();
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i].name == name) return static_cast<int>(i);
  return -1;
}

std::string SceneManager::NameOf(int buildIndex) {
  auto& s = scenes();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(s.size())) return "";
  return s[buildIndex].name;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(scenes().size()); }

void SceneManager::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Debug::LogError("Scene '" + name + "' is not registered; staying on the current scene");
    return;
  }
  if (auto* e = Engine::Current()) e->RequestLoad(name);
}

void SceneManager::LoadScene(int buildIndex) {
  std::string name = NameOf(buildIndex);
  if (name.empty()) {
    Debug::LogError("No scene has build index " + std::to_string(buildIndex) + "; staying on the current scene");
    return;
  }
  LoadScene(name);
}

Scene* SceneManager::GetActiveScene() {
  auto* e = Engine::Current();
  return e ? &e->activeScene() : nullptr;
}

bool SceneManager::IsLoadPending() {
  auto* e = Engine::Current();
  return e && e->IsLoadPending();
}

int SceneManager::AddSceneLoaded(Listener fn) {
  int id = g_nextListener++;
  listeners()[id] = std::move(fn);
  return id;
}

void SceneManager::RemoveSceneLoaded(int id) { listeners().erase(id); }

// g_nextListener keeps counting, so an id handed out before the reset can never remove a listener
// added after it.
void SceneManager::ResetStatics() {
  scenes().clear();
  listeners().clear();
}

// Used by the engine when a load happens.
void RunSceneBuilder(const std::string& name, Scene& scene) {
  for (auto& s : scenes())
    if (s.name == name && s.builder) s.builder(scene);
}

void NotifySceneLoaded(Scene& scene) {
  // Copy: a listener may add or remove listeners.
  auto copy = listeners();
  // Runs in id order, which is the order of adding. The count check skips a listener that an
  // earlier one has just removed; one added during the loop is not in the copy and waits for the
  // next load.
  for (auto& [id, fn] : copy)
    if (listeners().count(id) && fn) fn(scene);
}

}  // namespace engine
