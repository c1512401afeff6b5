/*
 * Opens, uses and closes a dropdown through taps and checks its value, its caption and the list it
 * puts on the canvas. The fixture builds one dropdown whose listener records the announced values,
 * and tests find the list's rows by path. The list is a separate object directly under the canvas,
 * so several tests check that it is gone after a choice, a tap outside, hiding the dropdown or
 * changing the scene. Expected positions are in canvas units with y upwards and 0 in the middle.
 */
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/ui/Dropdown.h"
#include "tests/engine/ui/UiTest.h"

using namespace engine;

namespace {

// The row number is appended to this path, so renaming any object of the list breaks the lookups.
constexpr const char* kItems = "Canvas/Dropdown List/Panel/Content/Item ";

// A 300 x 60 dropdown centred at (0, 200) with three options and a caption.
class DropdownTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dropdown = MakeDropdown({0, 200});
    Frames(1);
  }

  Dropdown* MakeDropdown(Vector2 at) {
    Image* face = Picture(canvas, "Speed", {300, 60}, at);
    auto* d = face->gameObject->AddComponent<Dropdown>();
    // The fixture keeps one caption pointer; building a second dropdown would make it point at the
    // newer one.
    caption = Box(face->gameObject, "Caption", {280, 50})->AddComponent<Text>();
    d->captionText = caption;
    d->options = {"Slow", "Normal", "Fast"};
    d->onValueChanged.AddListener([this](int v) { heard.push_back(v); });
    return d;
  }

  // Gives null while the list is closed or when the row does not exist.
  GameObject* Item(int i) const { return GameObject::FindPath(kItems + std::to_string(i)); }

  Dropdown* dropdown = nullptr;
  Text* caption = nullptr;
  std::vector<int> heard;
};

TEST_F(DropdownTest, TheCaptionShowsTheChosenOption) {
  EXPECT_EQ(caption->text, "Slow");
  dropdown->SetValue(1);
  EXPECT_EQ(caption->text, "Normal");
  dropdown->options[1] = "Medium";  // game code may rewrite the options in place
  Frames(1);
  EXPECT_EQ(caption->text, "Medium");
}

TEST_F(DropdownTest, ATapOpensAListOfTheOptionsOnTopUnderTheDropdown) {
  Tap("Canvas/Speed");
  ASSERT_TRUE(dropdown->IsExpanded());
  GameObject* list = GameObject::FindPath("Canvas/Dropdown List");
  ASSERT_NE(list, nullptr);
  // The last sibling is drawn last, so the list covers whatever else is on the canvas.
  EXPECT_EQ(list->GetSiblingIndex(), canvas->childCount() - 1) << "drawn over everything else";
  for (int i = 0; i < 3; ++i) {
    GameObject* item = Item(i);
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->Find("Label")->GetComponent<Text>()->text, dropdown->options[i]);
    // The dropdown's lower edge is at 200 - 30 = 170, so the first 60-high row is centred at 140,
    // the next at 80 and the last at 20.
    EXPECT_NEAR(CentreOf(item).y, 140 - 60 * i, 1e-3) << "rows of the dropdown's height below it";
    EXPECT_NEAR(item->transform().ComputedSize().x, 300, 1e-3);
  }
  EXPECT_EQ(Item(3), nullptr);
}

TEST_F(DropdownTest, AListOpenedAfterALongPressHasTheDropdownsFullWidth) {
  Press(Screen({0, 200}));  // shrinks the dropdown a little while held
  Release(Screen({0, 200}));
  ASSERT_TRUE(dropdown->IsExpanded());
  // The list must be measured from the dropdown's unpressed size; taking the shrunken one would
  // make the rows narrower than 300.
  EXPECT_NEAR(Item(0)->transform().ComputedSize().x, 300, 1e-3);
  EXPECT_NEAR(CentreOf(Item(0)).y, 140, 1e-3);
}

TEST_F(DropdownTest, ChoosingAnItemSetsTheValueAndCloses) {
  Tap("Canvas/Speed");
  // The std::string is needed because two character pointers cannot be added.
  Tap(kItems + std::string("2"));
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(caption->text, "Fast");
  EXPECT_EQ(heard, (std::vector<int>{2}));
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(GameObject::FindPath("Canvas/Dropdown List"), nullptr);

  // Choosing the option already chosen closes the list without a change.
  Tap("Canvas/Speed");
  Tap(kItems + std::string("2"));
  EXPECT_EQ(heard, (std::vector<int>{2}));
  EXPECT_FALSE(dropdown->IsExpanded());
}

TEST_F(DropdownTest, ATapOutsideOnlyClosesTheList) {
  int clicks = 0;
  // The open list reaches from y 170 down to -10, so a button at -400 is clear of its rows and is
  // covered by the backdrop alone.
  CountingButton(canvas, "Elsewhere", clicks, {0, -400});
  Tap("Canvas/Speed");
  Tap("Canvas/Elsewhere");
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(clicks, 0) << "the open list's backdrop takes that tap";
  EXPECT_TRUE(heard.empty());

  Tap("Canvas/Elsewhere");
  EXPECT_EQ(clicks, 1);
}

TEST_F(DropdownTest, TheValueIsClampedIntoTheOptions) {
  struct Case {
    int set, expected;
  };
  // Starting from 0, the value goes to 1, 0 and 2. Setting 2 again and then 3, which clamps to 2,
  // changes nothing and so announces nothing.
  const Case cases[] = {{1, 1}, {-1, 0}, {99, 2}, {2, 2}, {3, 2}};
  for (const auto& c : cases) {
    dropdown->SetValue(c.set);
    EXPECT_EQ(dropdown->value(), c.expected) << "set " << c.set;
  }
  EXPECT_EQ(heard, (std::vector<int>{1, 0, 2})) << "only real changes are announced";

  dropdown->options.resize(1);
  // The value was 2 and no setter or frame has run since the options shrank, so reading it has to
  // respect the new size.
  EXPECT_EQ(dropdown->value(), 0);
  dropdown->ClearOptions();
  dropdown->SetValue(5);
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(caption->text, "");
  Tap("Canvas/Speed");
  EXPECT_FALSE(dropdown->IsExpanded()) << "nothing to choose from";
}

TEST_F(DropdownTest, NearTheBottomTheListOpensUpwards) {
  // The dropdown's lower edge is now at -510, which leaves 30 units above the canvas bottom at
  // -540, while three rows need 180.
  dropdown->gameObject->transform().anchoredPosition = {0, -480};
  Frames(1);
  Tap("Canvas/Speed");
  ASSERT_TRUE(dropdown->IsExpanded());
  // The list now stands on the dropdown's upper edge at -450 and reaches -270. The rows keep their
  // order from top to bottom, so the first is centred at -300 and the last at -420.
  EXPECT_NEAR(CentreOf(Item(0)).y, -480 + 30 + 150, 1e-3);
  EXPECT_NEAR(CentreOf(Item(2)).y, -480 + 30 + 30, 1e-3);
}

TEST_F(DropdownTest, AListTooLongForTheScreenScrollsWithinIt) {
  dropdown->options.clear();
  // Forty rows need 2400 units, but there are 710 between the dropdown's lower edge at 170 and the
  // canvas bottom at -540.
  for (int i = 0; i < 40; ++i) dropdown->options.push_back("Option " + std::to_string(i));
  dropdown->SetValue(30);
  Frames(1);
  Tap("Canvas/Speed");
  GameObject* panel = GameObject::FindPath("Canvas/Dropdown List/Panel");
  ASSERT_NE(panel, nullptr);
  Vector2 corners[4];
  panel->transform().GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].y, -540, 1e-3) << "the panel ends at the bottom of the canvas";
  EXPECT_NEAR(corners[1].y, 170, 1e-3);
  // The chosen option is scrolled into view.
  float y = CentreOf(Item(30)).y;
  EXPECT_LT(y, 170);
  EXPECT_GT(y, -540);
  Tap(kItems + std::string("30"));
  EXPECT_EQ(dropdown->value(), 30);
}

TEST_F(DropdownTest, TheListGoesAwayWhenTheDropdownIsHidden) {
  Tap("Canvas/Speed");
  // The list is not a child of the dropdown, so hiding the dropdown does not hide it by itself;
  // the dropdown has to remove it.
  dropdown->gameObject->SetActive(false);
  Frames(1);
  EXPECT_EQ(GameObject::FindPath("Canvas/Dropdown List"), nullptr);
}

TEST_F(DropdownTest, AnOpenListSurvivesItsSceneBeingReplaced) {
  SceneManager::RegisterScene("Next", [](Scene&) {});
  Tap("Canvas/Speed");
  ASSERT_TRUE(dropdown->IsExpanded());
  SceneManager::LoadScene("Next");
  Frames(3);  // the old scene, list included, is gone without touching freed objects
  // The fixture's pointers to the canvas, the dropdown and the caption belonged to the old scene
  // and must not be used from here on.
  EXPECT_EQ(GameObject::FindPath("Canvas"), nullptr);
}

}  // namespace
