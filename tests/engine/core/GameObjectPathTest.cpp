/*
 * Checks that path strings and objects lead to each other, also where siblings share a name. Find
 * resolves a path relative to an object, while Path and FindPath work with full paths that begin
 * at the root. An index in brackets counts from zero among the siblings of that name.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "support/EngineTest.h"

using engine::GameObject;

class GameObjectPathTest : public testsupport::EngineTest {};

// A grid of same-named cells next to a few differently named objects.
TEST_F(GameObjectPathTest, SameNamedSiblingsAreFoundByTheirIndex) {
  GameObject* root = engine->activeScene().CreateRoot("Canvas");
  GameObject* grid = root->AddChild("Grid");
  GameObject* cells[3] = {grid->AddChild("Cell"), grid->AddChild("Cell"), grid->AddChild("Cell")};
  GameObject* title = grid->AddChild("Title");
  // Only the third cell has a child, so "Grid/Cell[2]/Text" shows that an index also works in the
  // middle of a path.
  GameObject* inner = cells[2]->AddChild("Text");

  struct Case {
    const char* path;
    GameObject* found;
  };
  // Title is the grid's fourth child yet answers to [0], since cells don't count towards its
  // index. A malformed or oversized index finds nothing instead of falling back to the first
  // match.
  const Case cases[] = {
      {"Grid/Cell", cells[0]},        {"Grid/Cell[0]", cells[0]},     {"Grid/Cell[1]", cells[1]},
      {"Grid/Cell[2]", cells[2]},     {"Grid/Cell[2]/Text", inner},   {"Grid/Cell[3]", nullptr},
      {"Grid/Title", title},          {"Grid/Title[0]", title},       {"Grid/Title[1]", nullptr},
      {"Grid/Cell[]", nullptr},       {"Grid/Cell[x]", nullptr},      {"Grid/Cell[-1]", nullptr},
      {"Grid[0]/Cell[1]", cells[1]},  {"Grid/Cell[99999999999]", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(root->Find(c.path), c.found) << c.path;
}

TEST_F(GameObjectPathTest, EveryObjectsPathFindsThatObjectAgain) {
  GameObject* root = engine->activeScene().CreateRoot("Canvas");
  GameObject* grid = root->AddChild("Grid");
  GameObject* a = grid->AddChild("Cell");
  GameObject* b = grid->AddChild("Cell");
  GameObject* lone = grid->AddChild("Lone");
  GameObject* label = b->AddChild("Text");

  EXPECT_EQ(a->Path(), "Canvas/Grid/Cell[0]");
  EXPECT_EQ(label->Path(), "Canvas/Grid/Cell[1]/Text");
  EXPECT_EQ(lone->Path(), "Canvas/Grid/Lone");  // no index where the name is not shared
  for (GameObject* o : {a, b, lone, label}) EXPECT_EQ(GameObject::FindPath(o->Path()), o) << o->Path();

  // Once the first cell is gone, the second one is the only "Cell" left.
  engine::Destroy(a);
  // Destroy takes effect at the end of a frame, so the path is read after one. Paths follow the
  // current siblings, and one stored earlier can go stale.
  Frames(1);
  EXPECT_EQ(b->Path(), "Canvas/Grid/Cell");
  EXPECT_EQ(GameObject::FindPath("Canvas/Grid/Cell"), b);
}
