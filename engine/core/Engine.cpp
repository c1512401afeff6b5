/*
 * Owns the scenes, schedulers and event system and drives them frame by frame. Frame advances the
 * clocks, delivers posted work and input, runs Start, Update, due work and LateUpdate, then lays
 * out, draws and presents. Queued destruction and pending scene loads wait until the end of the
 * frame, so callbacks can request them while lists are being walked. The flags awoken_, started_
 * and enabledNotified_ change before the matching callback, so a nested call does not repeat it.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/InvokeScheduler.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"

namespace engine {

void RunSceneBuilder(const std::string& name, Scene& scene);
void NotifySceneLoaded(Scene& scene);

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(Platform& platform)
    : platform_(platform),
      scene_(std::make_unique<Scene>("", -1)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)),
      tasks_(std::make_unique<TaskScheduler>()),
      invokes_(std::make_unique<InvokeScheduler>()),
      tweens_(std::make_unique<TweenManager>()),
      events_(std::make_unique<EventSystem>()) {
  // Engines nest: each remembers its predecessor and the destructor puts that one back, so they
  // must be destroyed in reverse order of creation.
  previous_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  for (auto& hook : shutdownHooks_) hook();
  shutdownHooks_.clear();
  // Objects go first so their OnDestroy still sees a working engine.
  for (auto* s : {scene_.get(), persistent_.get()})
    for (auto& r : s->roots()) NotifyDestroy(r.get());
  tasks_->Clear();
  invokes_->Clear();
  tweens_->Clear();
  scene_.reset();
  persistent_.reset();
  g_current = previous_;
}

Engine& Engine::Get() {
  assert(g_current && "no engine is running");
  return *g_current;
}

Engine* Engine::Current() { return g_current; }

Scene& Engine::activeScene() { return *scene_; }

// ---------------------------------------------------------------- lifecycle

void Engine::AwakeComponent(Component* c) {
  // While a scene is being built the component is only queued; EndDeferredAwake sends it through
  // here again, and the checks below then use its state at that time.
  if (deferDepth_ > 0) {
    pendingAwake_.push_back(c);
    return;
  }
  if (c->awoken_ || c->destroyed_ || !c->gameObject->activeInHierarchy()) return;
  c->awoken_ = true;
  c->Awake();
  // Awake may have disabled, deactivated or destroyed the component, or already triggered OnEnable
  // by switching it off and on, so everything is tested again.
  if (c->enabled() && !c->enabledNotified_ && !c->destroyed_ && c->gameObject->activeInHierarchy()) {
    c->enabledNotified_ = true;
    c->OnEnable();
  }
}

void Engine::EndDeferredAwake() {
  if (--deferDepth_ > 0) return;
  // Awake may create more objects; those are awoken as they come.
  std::vector<Component*> batch;
  // Taken out of the member first, because an Awake that begins another deferred build would add
  // to pendingAwake_ during the loop.
  batch.swap(pendingAwake_);
  for (Component* c : batch) AwakeComponent(c);
}

void Engine::ActivateSubtree(GameObject* obj) {
  if (!obj->activeSelf()) return;
  // Copy the lists: OnEnable may add components or children.
  std::vector<Component*> comps;
  for (auto& c : obj->components()) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      if (deferDepth_ == 0) AwakeComponent(c);
      continue;
    }
    if (c->enabled() && !c->enabledNotified_ && obj->activeInHierarchy()) {
      c->enabledNotified_ = true;
      c->OnEnable();
    }
  }
  std::vector<GameObject*> kids;
  for (auto& ch : obj->children()) kids.push_back(ch.get());
  for (GameObject* k : kids) ActivateSubtree(k);
}

void Engine::DeactivateSubtree(GameObject* obj) {
  std::vector<Component*> comps;
  for (auto& c : obj->components()) comps.push_back(c.get());
  for (Component* c : comps) {
    // Deactivating an object stops its tasks, as it does in the component engines we follow.
    tasks_->StopAll(c);
    // The walk also enters branches that were already inactive; the flag is false there, so they
    // get no second OnDisable.
    if (c->enabledNotified_) {
      c->enabledNotified_ = false;
      c->OnDisable();
    }
  }
  std::vector<GameObject*> kids;
  for (auto& ch : obj->children()) kids.push_back(ch.get());
  for (GameObject* k : kids) DeactivateSubtree(k);
}

void Engine::QueueDestroy(GameObject* obj) {
  if (obj->destroyPending_) return;
  obj->destroyPending_ = true;
  destroyObjects_.push_back(obj);
}

void Engine::QueueDestroy(Component* c) {
  if (std::find(destroyComponents_.begin(), destroyComponents_.end(), c) == destroyComponents_.end())
    destroyComponents_.push_back(c);
}

// The last calls a component gets, and everything scheduled for it goes with it.
void Engine::RetireComponent(Component* c) {
  if (c->destroyed_) return;
  if (c->enabledNotified_) {
    c->enabledNotified_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  // Set after the callbacks; from here StartCoroutine and ScheduleInvoke refuse new work, and the
  // calls below remove whatever the callbacks started.
  c->destroyed_ = true;
  tasks_->StopAll(c);
  invokes_->CancelAll(c);
  events_->Forget(c);
}

// Delivers the last callbacks to a whole branch, parent before children, but frees nothing. On a
// second visit RetireComponent returns at once for components already destroyed.
void Engine::NotifyDestroy(GameObject* obj) {
  std::vector<Component*> comps;
  for (auto& c : obj->components()) comps.push_back(c.get());
  for (Component* c : comps) RetireComponent(c);
  tweens_->KillTarget(obj);
  std::vector<GameObject*> kids;
  for (auto& ch : obj->children()) kids.push_back(ch.get());
  for (GameObject* k : kids) NotifyDestroy(k);
}

void Engine::DestroyNow(GameObject* obj) {
  NotifyDestroy(obj);
  if (GameObject* p = obj->parent()) {
    auto& list = p->children_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& c) { return c.get() == obj; }), list.end());
  } else if (Scene* s = obj->scene_) {
    s->ReleaseRoot(obj);  // the returned owner deletes it here
  }
}

void Engine::FlushDestroys() {
  // OnDestroy may destroy more; keep going until nothing is left (bounded against loops).
  for (int round = 0; round < 16 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
    std::vector<Component*> comps;
    comps.swap(destroyComponents_);
    for (Component* c : comps) {
      GameObject* owner = c->gameObject;
      bool found = false;
      for (auto& own : owner->components_) found |= own.get() == c;
      if (!found || c->destroyed_) continue;
      RetireComponent(c);
      auto& list = owner->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& x) { return x.get() == c; }), list.end());
    }
    std::vector<ObjectRef> objs;
    // References are made before anything is deleted, because destroying a parent also frees its
    // children, which may be queued too. The null test below skips those.
    for (auto* o : destroyObjects_) objs.emplace_back(o);
    destroyObjects_.clear();
    for (auto& ref : objs)
      if (GameObject* o = ref.get()) DestroyNow(o);
  }
}

// ---------------------------------------------------------------- scenes

void Engine::LoadSceneNow(const std::string& name) {
  pendingLoad_ = name;
  LoadPending();
}

void Engine::LoadPending() {
  if (pendingLoad_.empty()) return;
  std::string name = std::move(pendingLoad_);
  // Cleared before any callback runs, so a load requested by one of them is not wiped out
  // afterwards.
  pendingLoad_.clear();
  int index = SceneManager::BuildIndexOf(name);
  if (index < 0) {
    Debug::LogError("Scene '" + name + "' is not registered");
    return;
  }
  // Only the active scene is retired; objects in persistent_ carry over to the next one.
  for (auto& r : scene_->roots()) NotifyDestroy(r.get());
  // OnDisable/OnDestroy above may have queued objects of the outgoing scene; they are freed with
  // it right below, so the queue must not keep them for the next flush.
  Scene* outgoing = scene_.get();
  destroyObjects_.erase(std::remove_if(destroyObjects_.begin(), destroyObjects_.end(),
                                       [&](GameObject* o) { return o->scene() == outgoing; }),
                        destroyObjects_.end());
  destroyComponents_.erase(std::remove_if(destroyComponents_.begin(), destroyComponents_.end(),
                                          [&](Component* c) { return c->gameObject && c->gameObject->scene() == outgoing; }),
                           destroyComponents_.end());
  events_->Clear();
  scene_ = std::make_unique<Scene>(name, index);
  // Awake is held back until the builder has finished, so it can find objects that were created
  // after its own.
  BeginDeferredAwake();
  RunSceneBuilder(name, *scene_);
  Layout();  // Awake and Start may read the rectangles the builder laid out
  EndDeferredAwake();
  NotifySceneLoaded(*scene_);
}

// ---------------------------------------------------------------- frame

void Engine::CollectBehaviours() {
  behaviours_.clear();
  // An explicit stack keeps this allocation-free once the vectors have grown.
  static thread_local std::vector<GameObject*> stack;
  stack.clear();
  // The last entry pushed is visited first, so the active scene comes before the persistent one
  // and reverse pushing restores list order. With roots A and B, and C a child of A, the order is
  // A, C, B.
  for (auto* s : {persistent_.get(), scene_.get()})
    for (auto it = s->roots().rbegin(); it != s->roots().rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->activeSelf() || o->destroyPending_) continue;
    for (auto& c : o->components())
      if (c->awoken_ && !c->destroyed_) behaviours_.push_back(c.get());
    auto& kids = o->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(it->get());
  }
}

void Engine::RunStarts() {
  for (Component* c : behaviours_)
    if (!c->started_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    }
}

void Engine::Dispatch(const std::vector<InputEvent>& events) {
  for (const auto& e : events) {
    Input::Feed(e);
    if (inputHook) inputHook(e);
    if (e.kind == InputEvent::Kind::Quit) quitRequested = true;
    events_->Handle(e);
  }
}

void Engine::Tick() { Frame(platform_.NextFrame()); }

void Engine::Frame(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  Time::frameCount += 1;
  Time::unscaledDeltaTime = static_cast<float>(realDelta);
  Time::unscaledTime += realDelta;
  // Only game time is capped and scaled. With a cap of 0.1 and a scale of 0.5, a stall of 0.4 s
  // moves game time by 0.05 s and unscaled time by 0.4 s.
  double gameDelta = std::min<double>(realDelta, Time::maximumDeltaTime) * Time::timeScale;
  Time::deltaTime = static_cast<float>(gameDelta);
  Time::time += gameDelta;

  MainThread::Drain();
  Input::BeginFrame();
  auto events = platform_.PollEvents();
  if (!injected_.empty()) {
    events.insert(events.end(), injected_.begin(), injected_.end());
    injected_.clear();
  }
  if (!events.empty()) {
    Layout();  // input is hit-tested against where things are now
    Dispatch(events);
  }

  CollectBehaviours();
  RunStarts();
  // A component enabled since RunStarts, for example by another's Update, has started_ still false
  // and waits for its Start in the next frame.
  for (Component* c : behaviours_)
    if (c->started_ && c->isActiveAndEnabled()) c->Update();

  // Tasks, scheduled calls and tweens run between the two update passes, so LateUpdate sees the
  // values they leave.
  tasks_->RunDue();
  invokes_->RunDue();
  tweens_->Update(Time::deltaTime, Time::unscaledDeltaTime);

  for (Component* c : behaviours_)
    if (c->started_ && c->isActiveAndEnabled()) c->LateUpdate();

  Layout();
  Render();
  for (Component* c : behaviours_)
    if (c->started_ && c->isActiveAndEnabled()) c->OnGUI();
  platform_.Present(drawList_, clearColor);

  // The order matters: behaviours_ holds raw pointers, and the passes that use them are over
  // before the queued objects, and then possibly the whole scene, are freed.
  tasks_->RunEndOfFrame();
  FlushDestroys();
  LoadPending();
}

std::vector<GameObject*> Engine::SortedCanvasRoots() {
  std::vector<GameObject*> roots;
  for (auto* s : {scene_.get(), persistent_.get()})
    for (auto& r : s->roots())
      if (r->activeSelf() && !r->destroyPending_ && r->GetComponent<Canvas>()) roots.push_back(r.get());
  // Stable, so canvases with equal order keep the active scene before the persistent one. Scene
  // canvases of order 0 and 5 and a persistent one of 0 are drawn as scene 0, persistent 0, scene
  // 5.
  std::stable_sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) {
    return a->GetComponent<Canvas>()->sortingOrder < b->GetComponent<Canvas>()->sortingOrder;
  });
  return roots;
}

static void LayoutChildren(GameObject* o) {
  // The first enabled layout group runs before the children's rectangles are computed below, so
  // its changes to them count in this same pass.
  for (auto& c : o->components())
    if ((c->kinds_ & Component::kLayoutGroup) && c->enabled() && !c->destroyed_) {
      static_cast<LayoutGroup*>(c.get())->SetLayout();
      break;
    }
  RectTransform& t = o->transform();
  for (auto& c : o->children()) {
    c->transform().ComputeFrom(t.LocalToCanvas(), t.ComputedSize(), t.pivot);
    // Inactive objects still get a rectangle: they may be shown before the next layout.
    LayoutChildren(c.get());
  }
}

void Engine::Layout() {
  int w = platform_.ScreenWidth(), h = platform_.ScreenHeight();
  for (auto* s : {scene_.get(), persistent_.get()})
    for (auto& r : s->roots()) {
      if (auto* canvas = r->GetComponent<Canvas>())
        canvas->FitToScreen(w, h);
      else
        r->transform().ComputeFrom(Affine2D{}, r->transform().sizeDelta, {0.5f, 0.5f});
      LayoutChildren(r.get());
    }
}

float Engine::CanvasScaleFor(const GameObject* obj) const {
  auto* canvas = events_->CanvasOf(obj);
  return canvas ? canvas->scaleFactor() : 1.0f;
}

// Gives the smallest upright rectangle around the four corners, which is larger than the element
// when it is rotated. Corners spanning x 10 to 110 and y 20 to 60 give {10, 20, 100, 40}.
static Rect ScreenBounds(const Canvas& canvas, const RectTransform& t) {
  Vector2 corners[4];
  t.GetWorldCorners(corners);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (auto& c : corners) {
    Vector2 p = canvas.CanvasToScreen(c);
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

static void RenderObject(GameObject* o, const Canvas& canvas, DrawList& list) {
  if (!o->activeSelf() || o->destroyPending_) return;
  bool masked = false;
  // The object's own graphics are added before the clip is pushed, so a mask cuts off its children
  // but not itself. Each push is matched by a pop after the children.
  for (auto& c : o->components()) {
    if (!c->enabled() || c->destroyed_) continue;
    if ((c->kinds_ & Component::kGraphic) && c->awoken_) static_cast<Graphic*>(c.get())->Populate(list, canvas);
    if (c->kinds_ & Component::kRectMask) masked = true;
  }
  bool mask = false;
  if (masked) {
    DrawCommand clip;
    clip.kind = DrawCommand::Kind::PushClip;
    clip.clip = ScreenBounds(canvas, o->transform());
    list.Add(clip);
    mask = true;
  }
  for (auto& ch : o->children()) RenderObject(ch.get(), canvas, list);
  if (mask) {
    DrawCommand pop;
    pop.kind = DrawCommand::Kind::PopClip;
    list.Add(pop);
  }
}

void Engine::Render() {
  drawList_.Clear();
  for (GameObject* root : SortedCanvasRoots()) RenderObject(root, *root->GetComponent<Canvas>(), drawList_);
  // Added after the canvases so that it is drawn over them.
  events_->DrawFocusRing(drawList_, platform_.ScreenWidth(), platform_.ScreenHeight());
}

}  // namespace engine
