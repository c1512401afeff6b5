#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/InputEvent.h"

namespace engine {

class Platform;
class Scene;
class GameObject;
class Component;
class TaskScheduler;
class InvokeScheduler;
class TweenManager;
class EventSystem;

// Runs frames. One instance is current at a time (tests make a fresh one per case).
// Frame order: input events, Update, due tasks and invokes (game clock, then real clock), tweens,
// LateUpdate, layout and drawing, OnGUI, end-of-frame tasks, destroys, pending scene load.
class Engine {
 public:
  explicit Engine(Platform& platform);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static Engine* Current();

  Platform& platform() { return platform_; }
  // One frame of the given real duration (clamped for the game clock by Time::maximumDeltaTime).
  void Frame(double realDelta);
  // Asks the platform for the frame time and runs a frame.
  void Tick();

  const DrawList& drawList() const { return drawList_; }
  // The frame's drawing, for the overlay pass (OnGUI) to add to.
  DrawList& gui() { return drawList_; }
  Color clearColor = Color::Hex(0x10203a);

  Scene& activeScene();
  Scene& persistentScene() { return *persistent_; }
  bool IsLoadPending() const { return !pendingLoad_.empty(); }
  void RequestLoad(const std::string& name) { pendingLoad_ = name; }
  // Loads the requested scene now (between frames); used at start-up.
  void LoadSceneNow(const std::string& name);

  TaskScheduler& tasks() { return *tasks_; }
  InvokeScheduler& invokes() { return *invokes_; }
  TweenManager& tweens() { return *tweens_; }
  EventSystem& events() { return *events_; }

  // Lifecycle plumbing used by GameObject and Component.
  void ActivateSubtree(GameObject* obj);    // Awake / OnEnable as the subtree becomes active
  void DeactivateSubtree(GameObject* obj);  // OnDisable, and its tasks stop
  void AwakeComponent(Component* c);
  void QueueDestroy(GameObject* obj);
  void QueueDestroy(Component* c);
  void BeginDeferredAwake() { ++deferDepth_; }
  void EndDeferredAwake();
  bool IsDeferringAwake() const { return deferDepth_ > 0; }

  // Runs layout and fills the draw list from the canvases (also called by hit testing).
  void Layout();
  void Render();
  float CanvasScaleFor(const GameObject* obj) const;

  // Queues input as if it came from the platform, handled in the next frame (scripts, tests).
  void InjectEvent(InputEvent e) { injected_.push_back(std::move(e)); }

  // Runs when this engine goes away, before its objects: services whose answers arrive on this
  // engine's frame loop (worker threads) stop here, never later during process exit.
  void OnShutdown(std::function<void()> fn) { shutdownHooks_.push_back(std::move(fn)); }

  // Called with every input event before the UI sees it.
  std::function<void(const InputEvent&)> inputHook;
  bool quitRequested = false;

 private:
  void Dispatch(const std::vector<InputEvent>& events);
  void CollectBehaviours();
  void RunStarts();
  void FlushDestroys();
  void DestroyNow(GameObject* obj);
  void NotifyDestroy(GameObject* obj);
  void RetireComponent(Component* c);
  void LoadPending();
  std::vector<GameObject*> SortedCanvasRoots();

  Platform& platform_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<TaskScheduler> tasks_;
  std::unique_ptr<InvokeScheduler> invokes_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<EventSystem> events_;
  DrawList drawList_;
  std::vector<Component*> behaviours_;  // reused each frame
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  std::vector<Component*> pendingAwake_;
  std::vector<InputEvent> injected_;
  std::vector<std::function<void()>> shutdownHooks_;
  std::string pendingLoad_;
  int deferDepth_ = 0;
  Engine* previous_ = nullptr;
};

}  // namespace engine
