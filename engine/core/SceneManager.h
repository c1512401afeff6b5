#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scene;

// Scenes are registered by name with a builder; the registration order is the build index.
// LoadScene replaces the current scene at the end of the frame. Listeners of sceneLoaded run after
// the new scene's objects had Awake and OnEnable.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  using Listener = std::function<void(Scene&)>;

  static void RegisterScene(const std::string& name, Builder builder);
  static bool HasScene(const std::string& name);
  static int BuildIndexOf(const std::string& name);  // -1 when unknown
  static std::string NameOf(int buildIndex);         // "" when unknown
  static int sceneCountInBuildSettings();

  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  static Scene* GetActiveScene();
  static bool IsLoadPending();

  static int AddSceneLoaded(Listener fn);
  static void RemoveSceneLoaded(int id);

  static void ResetStatics();  // forgets registrations and listeners
};

}  // namespace engine
