#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Clock.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Text.h"
#include "game/player/MasterDataSaver.h"
#include "game/rewards/IAPManager.h"
#include "game/rewards/Offer.h"
#include "game/rewards/Purchaser.h"
#include "game/rewards/StoreService.h"
#include "game/rewards/TimeTracker.h"
#include "game/round/GameController.h"
#include "game/round/PowerupBar.h"
#include "game/scenes/SceneBuilder.h"
#include "game/scenes/ShopPanel.h"
#include "support/EngineTest.h"
#include "tests/game/rewards/FakeStore.h"

// A screen holding the shop ("Shop", under "Canvas") and an empty one to leave it for, with the
// long-lived Purchaser made first, as the session makes it, and a store the test answers by hand.
class ShopFixture : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetStatics();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    // Device local time is UTC + 2 hours.
    engine::Clock::SetLocalOffsetFunction([](int64_t) { return 2 * 3600; });
    store = std::make_shared<testsupport::FakeStore>();
    game::StoreService::Install(store);
    engine::SceneManager::RegisterScene("Shop", [](engine::Scene& s) {
      game::SceneBuilder b(s);
      game::BuildShopPanel(b, b.Canvas());
    });
    engine::SceneManager::RegisterScene("NoShop", [](engine::Scene& s) { s.CreateRoot("Nothing"); });
  }
  void TearDown() override {
    EngineTest::TearDown();
    game::StoreService::Install(nullptr);
    ResetStatics();
    engine::Prefs::ResetStatics();
    engine::Clock::ResetStatics();
  }
  static void ResetStatics() {
    game::MasterDataSaver::ResetStatics();
    game::GameController::ResetStatics();
    game::PowerupBar::ResetStatics();
    game::IAPManager::ResetStatics();
    game::Purchaser::ResetStatics();
    game::TimeTracker::ResetStatics();
    game::Offer::ResetStatics();
  }

  // The session's Purchaser, with its debug label so that its log lines can be read.
  game::Purchaser* MakePurchaser() {
    engine::GameObject* root = engine->activeScene().CreateRoot("Purchaser");
    auto* purchaser = root->AddComponent<game::Purchaser>();
    purchaser->_logText = root->AddChild("Log")->AddComponent<engine::Text>();
    return purchaser;
  }
  // Loads the shop screen with a Purchaser whose store has initialised.
  void StartShop() {
    engine::SceneManager::LoadScene("Shop");
    Frames(1);
    MakePurchaser();
    Frames(2);
    ASSERT_EQ(store->initializeCalls, 1);
    store->AnswerInitialized();
  }
  void Load(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
    Frames(2);
  }

  engine::GameObject* ShopRoot() const {
    auto* canvas = engine->activeScene().FindRoot("Canvas");
    return canvas ? canvas->Find("ShopPanel") : nullptr;
  }
  game::IAPManager* Shop() const {
    auto* root = ShopRoot();
    return root ? root->GetComponent<game::IAPManager>() : nullptr;
  }
  void OpenShop(int tab) {
    Shop()->ActivateWindow(tab);
    Frames(1);
  }
  bool Shown(const std::string& pathInShop) const {
    auto* root = ShopRoot();
    auto* o = root ? root->Find(pathInShop) : nullptr;
    return o && o->activeInHierarchy();
  }
  std::string ShopText(const std::string& pathInShop) const {
    auto* o = ShopRoot()->Find(pathInShop);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<no label>";
  }
  const std::string& PurchaseLog() const { return game::Purchaser::Instance->_logMsg; }

  std::shared_ptr<testsupport::FakeStore> store;
};
