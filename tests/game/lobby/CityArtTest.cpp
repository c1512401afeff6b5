/*
 * Checks the pictures of the tour's cities, their collection items and the theme rooms. Registered
 * art is loaded back from Resources by path and judged through two helpers: one turns a sprite's
 * shapes into text, so that inserting it into a set exposes a duplicate, and the other measures
 * the box around the shapes, so that items can be held to a unit tile. Registered pictures stay in
 * the shared store after a test, while the fixture resets the room controller's statics before
 * each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "engine/assets/Resources.h"
#include "game/art/CityArt.h"
#include "game/art/CollectionArt.h"
#include "game/art/ThemeArt.h"
#include "game/lobby/RoomCollection.h"
#include "game/lobby/SpecialRoomController.h"

using engine::Resources;
using engine::Sprite;
using game::SpecialRoomController;

namespace {

// What a picture looks like, as text: two pictures with the same text draw the same.
std::string Fingerprint(const Sprite& s) {
  std::ostringstream out;
  for (const auto& c : s.shapes) {
    // The int casts make the stream print numbers; a byte-sized color channel would otherwise come
    // out as a raw character.
    out << static_cast<int>(c.kind) << ':' << c.center.x << ',' << c.center.y << ',' << c.size.x << ','
        << c.size.y << ',' << int(c.color.r) << ',' << int(c.color.g) << ',' << int(c.color.b) << ';';
    for (auto p : c.points) out << p.x << ',' << p.y << ' ';
    out << c.text << '|';
  }
  return out.str();
}

// The box that holds every shape of a picture (clip markers aside).
void Bounds(const Sprite& s, float& left, float& top, float& right, float& bottom) {
  // Starts as an inverted box, so the first shape taken sets all four edges. A picture with
  // nothing to measure keeps these values.
  left = top = 1e9f;
  right = bottom = -1e9f;
  for (const auto& c : s.shapes) {
    using K = engine::DrawCommand::Kind;
    // Text is skipped too, so a label does not widen the box.
    if (c.kind == K::PushClip || c.kind == K::PopClip || c.kind == K::Text) continue;
    auto take = [&](float x, float y) {
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
      bottom = std::max(bottom, y);
    };
    if (c.kind == K::Polygon) {
      for (auto p : c.points) take(p.x, p.y);
    } else {
      // A turned shape reaches out to its half diagonal.
      float hx = c.size.x / 2, hy = c.size.y / 2;
      // Example: a turned shape of 0.6 by 0.8 has halves 0.3 and 0.4, so it reaches 0.5 both ways
      // whatever its angle. The box may be larger than the shape.
      if (c.rotation != 0) hx = hy = std::sqrt(hx * hx + hy * hy);
      take(c.center.x - hx, c.center.y - hy);
      take(c.center.x + hx, c.center.y + hy);
    }
  }
}

// The picture store is shared by the whole test program, so nothing here clears it.
class CityArtTest : public ::testing::Test {
 protected:
  void SetUp() override { SpecialRoomController::ResetStatics(); }
};

TEST_F(CityArtTest, EveryCityHasItsPictureAndTwentyFourDifferentItemsOnTheirTiles) {
  game::RegisterCityArt();
  ASSERT_EQ(SpecialRoomController::_voyaraRooms.size(), 12u);
  std::set<std::string> backgrounds;
  for (const std::string& city : SpecialRoomController::_voyaraRooms) {
    const Sprite* bg = Resources::LoadSprite(SpecialRoomController::BackgroundPath(city));
    ASSERT_NE(bg, nullptr) << city;
    EXPECT_TRUE(backgrounds.insert(Fingerprint(*bg)).second) << city << " looks like another city";
    bool named = false;
    for (const auto& c : bg->shapes) named |= c.kind == engine::DrawCommand::Kind::Text && !c.text.empty();
    EXPECT_TRUE(named) << city << " carries its name";

    // Fresh for each city: an item is compared only with the other items of its own city.
    std::set<std::string> items;
    auto names = game::CollectionArt::ItemNames(city);
    EXPECT_EQ(names.size(), 24u) << city;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 24u) << city << ": item names repeat";
    // Walks the letters up to the terminating zero. The middle letter m is not among them, which
    // is why it is checked separately after the loop.
    for (const char* l = game::RoomCollection::kAlphabet; *l; ++l) {
      const Sprite* item =
          Resources::LoadSprite(SpecialRoomController::CollectionItemPath(city, std::string(1, *l)));
      ASSERT_NE(item, nullptr) << city << " " << *l;
      EXPECT_TRUE(items.insert(Fingerprint(*item)).second) << city << " " << *l << " repeats another item";
      float left, top, right, bottom;
      Bounds(*item, left, top, right, bottom);
      // The tile runs from 0 to 1 both ways; the 0.01 margin absorbs rounding at the edges.
      EXPECT_GE(left, -0.01f) << city << " " << *l;
      EXPECT_GE(top, -0.01f) << city << " " << *l;
      EXPECT_LE(right, 1.01f) << city << " " << *l;
      EXPECT_LE(bottom, 1.01f) << city << " " << *l;
    }
    EXPECT_NE(Resources::LoadSprite(SpecialRoomController::CollectionItemPath(city, "m")), nullptr)
        << city << ": the middle cell is always shown";
  }
  EXPECT_NE(Resources::LoadSprite(game::CollectionArt::kPlaceholderPath), nullptr);
}

TEST_F(CityArtTest, RegisteringAgainKeepsThePicturesAlreadyInUse) {
  game::RegisterCityArt();
  // Addresses are compared below, not looks: a holder of the pointer from the first registration
  // must still match what the store returns.
  const Sprite* london = Resources::LoadSprite("VoyaraBG/London");
  const Sprite* item = Resources::LoadSprite("VoyaraCollections/Tokyo/q");
  game::RegisterCityArt();
  EXPECT_EQ(Resources::LoadSprite("VoyaraBG/London"), london);
  EXPECT_EQ(Resources::LoadSprite("VoyaraCollections/Tokyo/q"), item);
}

TEST_F(CityArtTest, NothingIsDrawnForWhatTheTourDoesNotHave) {
  EXPECT_EQ(game::CityArt::Background("Atlantis"), nullptr);
  EXPECT_EQ(game::CollectionArt::Item("Atlantis", 'a'), nullptr);
  // One sample of each kind of refusal: the middle cell, a letter past y, a capital, the zero
  // character and a digit.
  for (char bad : {'m', 'z', 'A', '\0', '1'})
    EXPECT_EQ(game::CollectionArt::Item("Paris", bad), nullptr) << bad;
  EXPECT_TRUE(game::CollectionArt::ItemNames("Atlantis").empty());
}

TEST_F(CityArtTest, EveryThemeRoomHasItsOwnBackground) {
  game::ThemeArt::Register();
  std::set<std::string> seen;
  std::set<int> ids;
  for (const auto& theme : game::ThemeArt::Themes()) {
    const Sprite* bg = Resources::LoadSprite(theme.path);
    ASSERT_NE(bg, nullptr) << theme.name;
    EXPECT_TRUE(seen.insert(Fingerprint(*bg)).second) << theme.name;
    EXPECT_TRUE(ids.insert(theme.id).second) << theme.name;
  }
  // The set grows only for a picture not seen before, so its size counts different backgrounds,
  // not registered themes.
  EXPECT_GE(seen.size(), 7u) << "six themes and the rainbow room at least";
  EXPECT_EQ(ids.count(111), 1u);
}

}  // namespace
