/*
 * Maintains the object tree: each object owns its children through unique_ptr, and raw parent_
 * pointers lead back up to a root that knows its scene. Effective activity is cached in
 * activeInHierarchy_, so SetActive, SetParent and AddChild each bring it up to date, the first two
 * before asking the engine to activate or deactivate a subtree. PathStep counts siblings the same
 * way Find does, which lets Find resolve the paths that Path builds.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) { transform_.gameObject = this; }

// alive_ turns false before anything is torn down, so an ObjectRef tested in a child's or
// component's destructor already sees this object as gone. Children go before this object's own
// components.
GameObject::~GameObject() {
  *alive_ = false;
  children_.clear();
  components_.clear();
}

void GameObject::RefreshHierarchyActivity() {
  bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  // A child's state depends only on this value and its own flag, so when this one is unchanged the
  // subtree below is already right and the walk stops.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  for (auto& c : children_) c->RefreshHierarchyActivity();
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  bool parentActive = !parent_ || parent_->activeInHierarchy();
  activeSelf_ = value;
  RefreshHierarchyActivity();
  if (!parentActive) return;  // the hierarchy's state does not change
  if (auto* e = Engine::Current()) {
    if (value)
      e->ActivateSubtree(this);
    else
      e->DeactivateSubtree(this);
  }
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index].get();
}

int GameObject::GetSiblingIndex() const {
  if (!parent_) {
    if (!scene_) return 0;
    auto& roots = scene_->roots();
    for (std::size_t i = 0; i < roots.size(); ++i)
      if (roots[i].get() == this) return static_cast<int>(i);
    return 0;
  }
  for (std::size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->mutableRoots() : nullptr);
  if (!list) return;
  int from = GetSiblingIndex();
  // The index is the position after the move: taking A from A B C D with index 2 erases it first,
  // then inserts at 2, giving B C A D. Values out of range clamp to the ends.
  index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (from == index) return;
  auto item = std::move((*list)[from]);
  list->erase(list->begin() + from);
  list->insert(list->begin() + index, std::move(item));
}

void GameObject::SetAsLastSibling() {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->mutableRoots() : nullptr);
  if (list) SetSiblingIndex(static_cast<int>(list->size()) - 1);
}

void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // never under its own descendant
  // Activity and home scene are read while the old parent chain is intact. The first decides later
  // whether the engine must be told, the second receives the object if it becomes a root.
  bool wasActive = activeInHierarchy();
  std::unique_ptr<GameObject> self;
  Scene* home = scene();
  if (parent_) {
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == this; });
    if (it == list.end()) return;
    // self keeps ownership while the object is between lists, so erasing the emptied slot does not
    // delete it.
    self = std::move(*it);
    list.erase(it);
  } else if (scene_) {
    self = scene_->ReleaseRoot(this);
    scene_ = nullptr;
  }
  if (!self) return;
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
  } else {
    parent_ = nullptr;
    Scene* target = home ? home : SceneManager::GetActiveScene();
    if (!target) return;
    target->AdoptRoot(std::move(self));
  }
  RefreshHierarchyActivity();
  bool nowActive = activeInHierarchy();
  if (auto* e = Engine::Current(); e && wasActive != nowActive) {
    if (nowActive)
      e->ActivateSubtree(this);
    else
      e->DeactivateSubtree(this);
  }
}

GameObject* GameObject::AddChild(std::string childName) {
  auto child = std::make_unique<GameObject>(std::move(childName));
  GameObject* raw = child.get();
  raw->parent_ = this;
  // The default is true, so a child added under an inactive parent must copy its state. It has no
  // components yet, so nothing needs awakening.
  raw->activeInHierarchy_ = activeInHierarchy_;
  children_.push_back(std::move(child));
  return raw;
}

namespace {

// Splits "Cell[12]" into "Cell" and 12; a step without a well-formed index is a plain name (0).
std::string_view SplitIndex(std::string_view step, int& index) {
  index = 0;
  if (step.size() < 4 || step.back() != ']') return step;
  auto open = step.rfind('[');
  // "[" must follow a name and enclose at least one digit.
  if (open == std::string_view::npos || open == 0 || open + 2 == step.size()) return step;
  int n = 0;
  for (size_t i = open + 1; i + 1 < step.size(); ++i) {
    char ch = step[i];
    // The limit is tested before multiplying, so n never passes 1000009 and cannot overflow; a
    // larger number makes the whole step a plain name.
    if (ch < '0' || ch > '9' || n > 100000) return step;
    n = n * 10 + (ch - '0');
  }
  index = n;
  return step.substr(0, open);
}

}  // namespace

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    int index = 0;
    std::string_view part = SplitIndex(path.substr(0, slash), index);
    const GameObject* next = nullptr;
    // The index counts down only on live siblings with the right name, so Cell[2] passes two
    // matches and takes the third.
    for (auto& c : cur->children_)
      if (c->name == part && !c->destroyPending_ && index-- == 0) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

// For the second of three live siblings named Cell, before is 1 and the step is Cell[1]; a lone
// Cell stays plain. Siblings pending destruction are skipped, as in Find.
std::string GameObject::PathStep() const {
  if (!parent_) return name;
  int before = 0;
  bool shared = false;
  bool seenSelf = false;
  for (auto& c : parent_->children_) {
    if (c.get() == this) {
      seenSelf = true;
      continue;
    }
    if (c->name != name || c->destroyPending_) continue;
    shared = true;
    if (!seenSelf) ++before;
  }
  return shared ? name + "[" + std::to_string(before) + "]" : name;
}

std::string GameObject::Path() const {
  return parent_ ? parent_->Path() + "/" + PathStep() : name;
}

static GameObject* FindInScene(Scene* s, std::string_view path) {
  if (!s) return nullptr;
  auto slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (auto& r : s->roots()) {
    if (r->name != rootName || r->destroyPending_) continue;
    GameObject* found = slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
    // A missing or inactive match does not end the search, since a later root of the same name may
    // hold an active one.
    if (found && found->activeInHierarchy()) return found;
  }
  return nullptr;
}

GameObject* GameObject::FindPath(std::string_view path) {
  auto* e = Engine::Current();
  if (!e) return nullptr;
  if (auto* g = FindInScene(&e->activeScene(), path)) return g;
  return FindInScene(&e->persistentScene(), path);
}

// An inactive object hides its whole subtree. Because the walk starts at roots, testing activeSelf
// on the way down amounts to activeInHierarchy. Parents come out before their children.
static void CollectTagged(GameObject* o, std::string_view tag, std::vector<GameObject*>& out) {
  if (!o->activeSelf() || o->destroyPending_) return;
  if (o->tag == tag) out.push_back(o);
  for (auto& c : o->children()) CollectTagged(c.get(), tag, out);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  auto* e = Engine::Current();
  if (!e) return out;
  for (auto& r : e->activeScene().roots()) CollectTagged(r.get(), tag, out);
  for (auto& r : e->persistentScene().roots()) CollectTagged(r.get(), tag, out);
  return out;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

Scene* GameObject::scene() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject = this;
  // The kinds are worked out once by dynamic_cast and kept as bits. They and gameObject are set
  // before AwakeComponent, so code run from there can rely on them.
  if (dynamic_cast<Graphic*>(raw)) raw->kinds_ |= Component::kGraphic;
  if (dynamic_cast<LayoutGroup*>(raw)) raw->kinds_ |= Component::kLayoutGroup;
  if (dynamic_cast<RectMask*>(raw)) raw->kinds_ |= Component::kRectMask;
  components_.push_back(std::move(c));
  if (auto* e = Engine::Current()) e->AwakeComponent(raw);
}

bool GameObject::IsComponentDestroyed(const Component* c) { return c->destroyed_; }

GameObject* Instantiate(const Template& tmpl, GameObject* parent) {
  if (!tmpl) return nullptr;
  auto* e = Engine::Current();
  // Begin and end must stay paired: nested Instantiate calls raise a depth count, and awakening is
  // deferred while it is above zero.
  if (e) e->BeginDeferredAwake();
  GameObject* obj = tmpl(parent);
  if (e) e->EndDeferredAwake();
  return obj;
}

void Destroy(GameObject* obj) {
  if (!obj) return;
  if (auto* e = Engine::Current()) e->QueueDestroy(obj);
}

void Destroy(Component* component) {
  if (!component) return;
  if (auto* e = Engine::Current()) e->QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject* obj) {
  auto* e = Engine::Current();
  if (!obj || !e) return;
  while (obj->parent()) obj = obj->parent();  // the whole root goes along
  Scene* from = obj->scene_;
  // An object in no scene, or already in the persistent one, stays where it is.
  if (!from || from == &e->persistentScene()) return;
  auto owned = from->ReleaseRoot(obj);
  if (owned) e->persistentScene().AdoptRoot(std::move(owned));
}

}  // namespace engine
