/*
 * Owns a scene's root objects and passes them on by unique_ptr when a root moves elsewhere.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Scene::~Scene() { roots_.clear(); }

GameObject* Scene::CreateRoot(std::string objectName) {
  auto obj = std::make_unique<GameObject>(std::move(objectName));
  GameObject* raw = obj.get();
  AdoptRoot(std::move(obj));
  return raw;
}

GameObject* Scene::FindRoot(const std::string& objectName) const {
  for (auto& r : roots_)
    if (r->name == objectName && !r->destroyPending_) return r.get();
  return nullptr;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> obj) {
  // GameObject::scene climbs to the root and reads this pointer, so adopting sets it and releasing
  // clears it.
  obj->scene_ = this;
  roots_.push_back(std::move(obj));
}

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* obj) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == obj; });
  // An object that is not a root here yields null and leaves the list unchanged.
  if (it == roots_.end()) return nullptr;
  auto owned = std::move(*it);
  roots_.erase(it);
  owned->scene_ = nullptr;
  return owned;
}

}  // namespace engine
