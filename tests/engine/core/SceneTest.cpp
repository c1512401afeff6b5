/*
 * Checks when SceneManager carries out a scene load, which requests it refuses, and how an object
 * moved to the persistent scene outlives the scene that made it. The fixture registers two scenes
 * whose builder lambdas create roots carrying the two components, and those components report back
 * through static members. LoadSceneNow switches within the call, while LoadScene needs the
 * following Frames(1) before its effect shows.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

struct Counter : Component {
  static inline int awakes = 0, destroys = 0;
  void Awake() override { ++awakes; }
  void OnDestroy() override { ++destroys; }
};

// The survivor rule games write: the first copy lives on, later copies remove themselves.
struct Singleton : Component {
  static inline Singleton* instance = nullptr;
  void Awake() override {
    if (instance && instance != this) {
      Destroy(gameObject);
      return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject);
  }
  void OnDestroy() override {
    // A later copy that removes itself also gets here, and it must not clear the pointer to the
    // survivor.
    if (instance == this) instance = nullptr;
  }
};

class SceneTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Statics outlive a test, so counts left by an earlier one would spoil the exact numbers
    // checked below.
    Counter::awakes = Counter::destroys = 0;
    Singleton::instance = nullptr;
    // The order of the two registrations matters: First gets build index 0 and Second gets 1, and
    // tests load by those numbers.
    SceneManager::RegisterScene("First", [](Scene& s) {
      s.CreateRoot("Session")->AddComponent<Singleton>();
      s.CreateRoot("Thing")->AddComponent<Counter>();
    });
    SceneManager::RegisterScene("Second", [](Scene& s) { s.CreateRoot("Other")->AddComponent<Counter>(); });
  }
};

TEST_F(SceneTest, RegistrationOrderIsTheBuildIndex) {
  EXPECT_EQ(SceneManager::BuildIndexOf("First"), 0);
  EXPECT_EQ(SceneManager::BuildIndexOf("Second"), 1);
  EXPECT_EQ(SceneManager::BuildIndexOf("Nope"), -1);
  EXPECT_EQ(SceneManager::NameOf(1), "Second");
}

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrameAndListenersSeeAwokenObjects) {
  engine->LoadSceneNow("First");
  // No count can be -1, so a listener that is never called fails the check.
  int awakesSeen = -1;
  std::string loadedName;
  SceneManager::AddSceneLoaded([&](Scene& s) {
    awakesSeen = Counter::awakes;
    loadedName = s.name;
  });
  SceneManager::LoadScene("Second");
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "First") << "nothing changes before the frame ends";
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Second");
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 1);
  EXPECT_EQ(loadedName, "Second");
  // One Awake came from Thing in First and one from Other in Second, which makes 2.
  EXPECT_EQ(awakesSeen, 2) << "the new scene's Awake ran before the listener";
  EXPECT_EQ(Counter::destroys, 1) << "the old scene's object went away";
}

TEST_F(SceneTest, SurvivorsKeepOneInstanceAcrossLoads) {
  engine->LoadSceneNow("First");
  Singleton* first = Singleton::instance;
  ASSERT_NE(first, nullptr);
  SceneManager::LoadScene("Second");
  Frames(1);
  SceneManager::LoadScene(0);  // back to First, which holds a second copy
  Frames(1);
  EXPECT_EQ(Singleton::instance, first);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("").size() > 0, true);
  int sessions = 0;
  for (auto& r : engine->persistentScene().roots()) sessions += r->name == "Session";
  // The second Session may still be listed while its destruction is pending, so it is left out of
  // the count.
  for (auto& r : engine->activeScene().roots()) sessions += r->name == "Session" && !r->destroyPending_;
  EXPECT_EQ(sessions, 1);
  EXPECT_NE(GameObject::FindPath("Session"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithALogLine) {
  engine->LoadSceneNow("First");
  SceneManager::LoadScene("Missing");
  // With two scenes registered the valid indices are 0 and 1, so 9 is out of range.
  SceneManager::LoadScene(9);
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "First");
  EXPECT_TRUE(log->Contains("Scene 'Missing' is not registered"));
  EXPECT_TRUE(log->Contains("No scene has build index 9"));
}

}  // namespace
