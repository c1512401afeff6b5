// Deleting the profile from the lobby's profile panel, as a player does it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Scene.h"
#include "engine/io/Prefs.h"
#include "game/lobby/CollectionManager.h"
#include "game/player/MasterDataSaver.h"
#include "game/lobby/LobbyFixture.h"

using engine::GameObject;
using game::MasterDataSaver;

namespace {

// Drives the deletion through taps in a real lobby, so the confirmation step and the restart are
// covered along with the reset itself.
class ProfileDeletionTest : public LobbyFixture {
 protected:
  // Searches the canvas depth first and skips inactive branches, so a hidden dialog with the same
  // name is not returned. If several active objects match, the last one visited wins.
  static GameObject* ActiveNamed(const std::string& name) {
    GameObject* found = nullptr;
    // A std::function is needed because the lambda calls itself by name.
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
      if (!o->activeSelf()) return;
      if (o->name == name) found = o;
      for (auto& c : o->children()) walk(c.get());
    };
    if (GameObject* canvas = GameObject::FindPath("Canvas")) walk(canvas);
    return found;
  }
};

TEST_F(ProfileDeletionTest, DeletingResetsTheValuesKeepsTheCollectionsAndRestarts) {
  game::CollectionManager::Instance->LoadCollectionsFromRawString("Paris:abc,");
  MasterDataSaver::nGems = 555;
  MasterDataSaver::level = 7;
  MasterDataSaver::saveDataToPlayerPref(false);
  OpenLobby(7);
  int loads = 0;
  // Registered after the lobby is open, so the count covers just the restart.
  engine::SceneManager::AddSceneLoaded([&](engine::Scene&) { ++loads; });

  Tap("Canvas/TopBar/Level");
  Frames(2);
  ASSERT_TRUE(Shown("Canvas/ProfilePanel"));
  Tap("Canvas/ProfilePanel/Card/DeleteBtn");
  Frames(1);
  EXPECT_EQ(MasterDataSaver::nGems, 555) << "nothing is deleted before the player confirms";
  GameObject* confirm = ActiveNamed("Delete");
  ASSERT_NE(confirm, nullptr);
  TapObject(confirm);
  Frames(2);

  EXPECT_EQ(loads, 1) << "the game restarts at its first scene";
  EXPECT_EQ(MasterDataSaver::nGems, 100);
  EXPECT_EQ(MasterDataSaver::level, 1);
  // The fallback of -1 would expose a key that was deleted and not rewritten.
  EXPECT_EQ(engine::Prefs::GetInt("nGems", -1), 100) << "the reset values are stored";
  EXPECT_EQ(game::CollectionManager::Instance->GetCollection("Paris"), "abc") << "the collections stay";
  EXPECT_NE(engine::Prefs::GetString("Collections").find("Paris"), std::string::npos);
}

}  // namespace
