/*
 * Checks when components receive their lifecycle events, and how objects are activated, destroyed,
 * found and moved in the tree. Recorder components append each event to the fixture's call list,
 * and the tests compare that list with the expected order. Tests clear the list after set-up where
 * only later events matter. Awake and OnEnable come on creation or activation, whereas Start and
 * the updates need a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Records every lifecycle call as "name.Event".
struct Recorder : Component {
  // Events are dropped while this is null, so it must be set before the first one that counts.
  std::vector<std::string>* log = nullptr;
  std::string id;
  void Note(const char* ev) {
    if (log) log->push_back(id + "." + ev);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

class LifecycleTest : public testsupport::EngineTest {
 protected:
  std::vector<std::string> calls;
  // Adding the component would otherwise run Awake before log and id are set, and that event would
  // be lost. Between the two deferral calls the fields are filled in, and Awake and OnEnable are
  // recorded when the deferral ends.
  Recorder* Make(GameObject* obj, const std::string& id) {
    engine->BeginDeferredAwake();
    auto* r = obj->AddComponent<Recorder>();
    r->log = &calls;
    r->id = id;
    engine->EndDeferredAwake();
    return r;
  }
};

TEST_F(LifecycleTest, RunsEventsInOrderOverTwoFrames) {
  auto* obj = engine->activeScene().CreateRoot("A");
  Make(obj, "a");
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  calls.clear();
  Frames(2);
  // Start comes once, right before the first Update, and the second frame has only the two
  // updates.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, BuilderFieldsAreSetBeforeAwake) {
  // Components created by a template must see the fields the builder set, as scene objects do.
  struct NeedsField : Component {
    int configured = 0;
    // The value -1 would mean that Awake never ran, and 0 that it ran before the builder set the
    // field.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = configured; }
  };
  NeedsField* made = nullptr;
  // The template stores the component through the captured pointer, as Instantiate's result isn't
  // used here.
  Template tmpl = [&](GameObject* parent) {
    auto* o = parent->AddChild("Item");
    made = o->AddComponent<NeedsField>();
    made->configured = 7;
    return o;
  };
  auto* root = engine->activeScene().CreateRoot("Root");
  Instantiate(tmpl, root);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->seenInAwake, 7);
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
  auto* obj = engine->activeScene().CreateRoot("A");
  obj->SetActive(false);
  Make(obj, "a");
  // Being inactive holds back even Awake, although the deferral in Make has ended.
  EXPECT_TRUE(calls.empty());
  Frames(1);
  EXPECT_TRUE(calls.empty()) << "an inactive object neither starts nor updates";
  obj->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  calls.clear();
  obj->SetActive(false);
  obj->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"})) << "Awake runs only once";
}

TEST_F(LifecycleTest, ParentActivationReachesChildrenButNotInactiveOnes) {
  auto* parent = engine->activeScene().CreateRoot("P");
  auto* on = parent->AddChild("On");
  auto* off = parent->AddChild("Off");
  off->SetActive(false);
  Make(on, "on");
  Make(off, "off");
  calls.clear();
  parent->SetActive(false);
  // Off was inactive all along, so the parent's change is no change for it and it gets no event in
  // either direction.
  EXPECT_EQ(calls, (std::vector<std::string>{"on.OnDisable"}));
  EXPECT_FALSE(on->activeInHierarchy());
  // An object keeps its own switch when a parent is turned off. Only the state in the hierarchy
  // changes, which is how it comes back with the parent.
  EXPECT_TRUE(on->activeSelf());
  calls.clear();
  parent->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"on.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentDoesNotUpdate) {
  auto* obj = engine->activeScene().CreateRoot("A");
  auto* r = Make(obj, "a");
  Frames(1);
  calls.clear();
  r->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  struct Killer : Component {
    GameObject* victim = nullptr;
    bool victimAliveAfterCall = false;
    void Update() override {
      if (!victim) return;
      Destroy(victim);
      victimAliveAfterCall = victim->name == "B";  // still a valid object during this frame
      // Clearing the pointer keeps the next Update from touching an object that is gone by then.
      victim = nullptr;
    }
  };
  auto* a = engine->activeScene().CreateRoot("A");
  auto* b = engine->activeScene().CreateRoot("B");
  Make(b, "b");
  auto* killer = a->AddComponent<Killer>();
  killer->victim = b;
  // After the frame b may no longer be dereferenced, so the reference is what tells whether it
  // still lives.
  ObjectRef ref(b);
  Frames(1);
  EXPECT_TRUE(killer->victimAliveAfterCall);
  EXPECT_FALSE(ref.alive());
  // b updated in the frame it was destroyed, then went away with OnDisable and OnDestroy.
  EXPECT_EQ(calls, (std::vector<std::string>{"b.Awake", "b.OnEnable", "b.Start", "b.Update", "b.LateUpdate",
                                             "b.OnDisable", "b.OnDestroy"}));
  EXPECT_EQ(engine->activeScene().FindRoot("B"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
  auto* a = engine->activeScene().CreateRoot("A");
  auto* r = Make(a, "a");
  Destroy(r);
  Frames(1);
  // The component is looked up again through its object, because r is invalid after the frame.
  EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
  EXPECT_NE(engine->activeScene().FindRoot("A"), nullptr);
}

TEST_F(LifecycleTest, FindsByPathAndTag) {
  auto* canvas = engine->activeScene().CreateRoot("Canvas");
  auto* panel = canvas->AddChild("Panel");
  auto* gem = panel->AddChild("BonusPanel")->AddChild("gemText");
  auto* c1 = panel->AddChild("Card1");
  auto* c2 = panel->AddChild("Card2");
  auto* c3 = panel->AddChild("Card3");
  c1->tag = c2->tag = c3->tag = "Card";
  c2->SetActive(false);
  // Find starts below the object it is called on, so its path leaves out "Canvas", while FindPath
  // needs the root's name first.
  EXPECT_EQ(canvas->Find("Panel/BonusPanel/gemText"), gem);
  EXPECT_EQ(GameObject::FindPath("Canvas/Panel/BonusPanel/gemText"), gem);
  EXPECT_EQ(canvas->Find("Panel/Missing"), nullptr);
  EXPECT_EQ(GameObject::FindPath("Canvas/Panel/Card2"), nullptr) << "global find sees active objects only";
  // The inactive Card2 is left out here as well, although it carries the tag.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Card"), (std::vector<GameObject*>{c1, c3}));
}

TEST_F(LifecycleTest, SiblingOrderAndReparenting) {
  auto* root = engine->activeScene().CreateRoot("Root");
  auto* a = root->AddChild("A");
  auto* b = root->AddChild("B");
  auto* c = root->AddChild("C");
  a->SetAsLastSibling();
  // Moving A to the end gives B, C, A.
  EXPECT_EQ(root->GetChild(0), b);
  EXPECT_EQ(root->GetChild(2), a);
  c->SetParent(b);
  EXPECT_EQ(c->parent(), b);
  // C now hangs under B, which leaves B and A as the root's children.
  EXPECT_EQ(root->childCount(), 2);
  // Accepting this would make B and C each other's parent and cut both off from the root.
  b->SetParent(c);  // under its own child: refused
  EXPECT_EQ(b->parent(), root);
}

}  // namespace
