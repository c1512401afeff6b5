#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

class Component;
class Scene;

// A node of the scene: a name, a tag, an active flag, a rectangle, children and components.
// Objects own their children and components; a scene owns its root objects.
class GameObject {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag;

  RectTransform& transform() { return transform_; }
  const RectTransform& transform() const { return transform_; }

  // --- activity
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  // --- hierarchy
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  // Moves this object under a new parent (nullptr: a root of its scene). Keeps its local values.
  void SetParent(GameObject* newParent);
  // Creates a child object at the end of the children.
  GameObject* AddChild(std::string childName);
  // Finds a descendant by a path of child names: "Panel/BonusPanel/gemText". Inactive ones too.
  // Siblings of the same name (the cells of a grid, the cards of a round) are told apart by an
  // index among those siblings, from 0: "Grid/Cell[12]"; a plain name is the first of them.
  GameObject* Find(std::string_view path) const;
  // The path step that finds this object from its parent: its name, with "[i]" when an earlier
  // sibling has the same name or a later one does (so every step names one object).
  std::string PathStep() const;
  // The whole path from this object's root that FindPath answers with this object.
  std::string Path() const;
  // Finds an active object from the loaded scenes' roots by path (first name is a root's name).
  static GameObject* FindPath(std::string_view path);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  static GameObject* FindWithTag(std::string_view tag);
  Scene* scene() const;

  // --- components
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroyed(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (auto* t = GetComponent<T>(); t && (includeInactive || activeInHierarchy())) return t;
    for (auto& ch : children_)
      if (includeInactive || ch->activeInHierarchy())
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroyed(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Engine bookkeeping.
  bool destroyPending_ = false;
  Scene* scene_ = nullptr;  // set on roots only
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 private:
  friend class Engine;
  friend class Scene;
  void Attach(std::unique_ptr<Component> c);
  static bool IsComponentDestroyed(const Component* c);
  void NotifyActivation(bool nowActive);

  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // kept current by SetActive and SetParent
  void RefreshHierarchyActivity();
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  RectTransform transform_;
};

// Creates an object from a template (a builder function) under a parent. The template's
// components see their Awake/OnEnable only after the builder has set all their fields.
using Template = std::function<GameObject*(GameObject* parent)>;
GameObject* Instantiate(const Template& tmpl, GameObject* parent);
// Destroys an object (with its children) or a component at the end of the frame.
void Destroy(GameObject* obj);
void Destroy(Component* component);
// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject* obj);

// A weak reference that knows whether its object was destroyed.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(GameObject* o) : obj_(o), alive_(o ? o->alive_ : nullptr) {}
  GameObject* get() const { return alive() ? obj_ : nullptr; }
  bool alive() const {
    auto a = alive_.lock();
    return a && *a;
  }
  explicit operator bool() const { return alive(); }

 private:
  GameObject* obj_ = nullptr;
  std::weak_ptr<bool> alive_;
};

}  // namespace engine

#include "engine/core/Component.h"
