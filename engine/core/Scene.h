#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: its name, build index and root objects.
class Scene {
 public:
  Scene(std::string name, int buildIndex) : name(std::move(name)), buildIndex(buildIndex) {}
  ~Scene();
  std::string name;
  int buildIndex = -1;

  GameObject* CreateRoot(std::string objectName);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  GameObject* FindRoot(const std::string& objectName) const;

  // Engine bookkeeping: roots move between scenes (DontDestroyOnLoad, SetParent(nullptr)).
  void AdoptRoot(std::unique_ptr<GameObject> obj);
  std::unique_ptr<GameObject> ReleaseRoot(GameObject* obj);
  std::vector<std::unique_ptr<GameObject>>& mutableRoots() { return roots_; }

 private:
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
