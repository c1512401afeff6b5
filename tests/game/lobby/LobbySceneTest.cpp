/*
 * Drives the lobby through its buttons, with taps and drags on named objects, and checks where the
 * player lands. Playing a city or a theme room writes static game state (room type, id,
 * background) and loads "CardSelection"; a refused play does neither. That state outlives a scene
 * load, so tests that play several cases set it afresh. The tour's pager, the collection and the
 * play button work on one page index, which counts the cities from 0. The last tests measure
 * layout and hit areas in screen pixels.
 */
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "engine/assets/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/ThemeArt.h"
#include "game/lobby/CollectionSelector.h"
#include "game/lobby/RoomSceneController.h"
#include "game/player/MasterDataSaver.h"
#include "game/round/RoomTypes.h"
#include "game/ui/Palette.h"

using namespace engine;
using game::GameState;
using game::RoomTypes;
using game::SpecialRoomController;

namespace {

class LobbySceneTest : public LobbyFixture {};

// Levels 4 and 5 sit on either side of the limit. The pager starts on city 0, so three arrow taps
// reach page 3, Los Angeles, and that index becomes the room id.
TEST_F(LobbySceneTest, PlayingACityNeedsLevelFive) {
  struct Case {
    int level;
    bool plays;
  };
  for (Case c : {Case{1, false}, Case{4, false}, Case{5, true}, Case{12, true}}) {
    // The previous case may have played a city. Its leftover room type would make the lobby open
    // with the tour already up, and its id would spoil the check for 0.
    GameState::RoomType = RoomTypes::None;
    SpecialRoomController::selectedRoomID = 0;
    OpenLobby(c.level);
    OpenTour();
    PageTo(3);
    Tap("Canvas/CityTourPanel/Body/PlayBtn");
    Frames(2);
    if (c.plays) {
      EXPECT_EQ(ActiveScene(), "CardSelection") << "level " << c.level;
      EXPECT_EQ(GameState::RoomType, RoomTypes::Voyara) << "level " << c.level;
      EXPECT_EQ(SpecialRoomController::selectedRoomID, 3) << "level " << c.level;
      EXPECT_EQ(GameState::currentThemeBG, Resources::LoadSprite("VoyaraBG/Los Angeles"))
          << "level " << c.level;
    } else {
      EXPECT_EQ(ActiveScene(), "RoomSelection") << "level " << c.level;
      EXPECT_TRUE(Shown("Canvas/ToLevelUpPanel")) << "level " << c.level;
      EXPECT_EQ(GameState::RoomType, RoomTypes::None) << "level " << c.level;
      EXPECT_EQ(SpecialRoomController::selectedRoomID, 0) << "level " << c.level << ": nothing was played";
      Tap("Canvas/ToLevelUpPanel/Card/OkBtn");
      EXPECT_FALSE(Shown("Canvas/ToLevelUpPanel"));
    }
  }
}

// Below level 5 the play button must not look like it would play: dimmed, padlocked, with the note.
TEST_F(LobbySceneTest, TheCityTourPlayButtonLooksLockedBelowLevelFive) {
  struct Case {
    int level;
    bool locked;
  };
  for (Case c : {Case{1, true}, Case{4, true}, Case{5, false}, Case{9, false}}) {
    SCOPED_TRACE(c.level);
    OpenLobby(c.level);
    OpenTour();
    Frames(1);
    const std::string play = "Canvas/CityTourPanel/Body/PlayBtn";
    EXPECT_EQ(Shown(play + "/Lock"), c.locked);
    EXPECT_EQ(Get<Image>(play)->color == game::Palette::Green, !c.locked);
    EXPECT_EQ(Get<Text>("Canvas/CityTourPanel/Body/LockNote")->text, c.locked ? "Opens at level 5" : "");
  }
}

// The city comes back through statics alone: playing leaves the Voyara room type and id 8, and the
// lobby, built afresh, opens the tour from them.
TEST_F(LobbySceneTest, ComingBackFromACityRoundReopensTheTourOnThatCity) {
  OpenLobby(6);
  EXPECT_FALSE(Shown("Canvas/CityTourPanel")) << "theme rooms first at app start";
  OpenTour();
  PageTo(8);
  Tap("Canvas/CityTourPanel/Body/PlayBtn");
  Frames(2);
  ASSERT_EQ(ActiveScene(), "CardSelection");

  OpenLobby(6);
  ASSERT_TRUE(Shown("Canvas/CityTourPanel"));
  EXPECT_EQ(Pager()->_pageCount, 12);
  EXPECT_EQ(Pager()->GetSelectedRoomID(), 8);
  EXPECT_FLOAT_EQ(Pager()->_container->anchoredPosition.x, Pager()->_pagePositions[8].x)
      << "Tokyo is in view";
  auto* bg = Get<Image>("Canvas/BG");
  EXPECT_EQ(bg->sprite, Resources::LoadSprite("VoyaraBG/Tokyo"));
  EXPECT_EQ(bg->color, (Color{179, 179, 179, 250}));
}

// Each case starts as if a city round had just ended, so the test also shows that a theme room
// clears the city's type and id. Rainbow has no picture of its own, hence the Garden background
// set beforehand must survive it.
TEST_F(LobbySceneTest, ThemeRoomsSetTheRoomAndItsBackground) {
  struct Case {
    const char* tile;
    int id;
    const char* background;  // nullptr: the previous one stays
  };
  const Case cases[] = {
      {"Ocean", 2, "ThemeBG/Ocean"}, {"Classic", 0, "ThemeBG/Classic"}, {"Rainbow", 111, nullptr}};
  for (const Case& c : cases) {
    const Sprite* before = Resources::LoadSprite("ThemeBG/Garden");
    GameState::currentThemeBG = before;
    GameState::RoomType = RoomTypes::Voyara;
    SpecialRoomController::selectedRoomID = 7;
    OpenLobby(3);
    // Back from a city round the tour covers the rooms; close it to reach them.
    Tap("Canvas/CityTourPanel/Body/CloseBtn");
    Tap(std::string("Canvas/Lobby/ThemeRooms/") + c.tile);
    Frames(2);
    EXPECT_EQ(ActiveScene(), "CardSelection") << c.tile;
    EXPECT_EQ(GameState::themeID, c.id) << c.tile;
    EXPECT_EQ(GameState::RoomType, RoomTypes::None) << c.tile;
    EXPECT_EQ(SpecialRoomController::selectedRoomID, 0) << c.tile;
    EXPECT_EQ(GameState::currentThemeBG, c.background ? Resources::LoadSprite(c.background) : before)
        << c.tile;
  }
}

TEST_F(LobbySceneTest, AThemeIdOutsideTheListKeepsThePreviousBackgroundAndStillPlays) {
  OpenLobby(3);
  const Sprite* before = Resources::LoadSprite("ThemeBG/Space");
  GameState::currentThemeBG = before;
  auto* rooms = Get<game::RoomSceneController>("Canvas/RoomScene");
  rooms->SetTheme(42);
  Frames(2);
  EXPECT_EQ(ActiveScene(), "CardSelection");
  EXPECT_EQ(GameState::themeID, 42);
  EXPECT_EQ(GameState::currentThemeBG, before);
}

TEST_F(LobbySceneTest, TheLobbyShowsTheThemeRoomLastPlayed) {
  struct Case {
    int themeID;
    const char* picture;  // what the background shows afterwards
    Color colour;
    bool cycles;
  };
  // A played theme room shows its own picture dimmed to 204, which is 0.8 of 255. For -1 the
  // default picture stays undimmed; 111 shares that picture, but its tint keeps moving.
  const Case cases[] = {{4, "ThemeBG/Space", {204, 204, 204, 255}, false},
                        {-1, "Lobby/Background", Color::White(), false},
                        {111, "Lobby/Background", {150, 150, 150, 255}, true}};
  game::ThemeArt::Register();  // the room pictures exist before the lobby first opens
  for (const Case& c : cases) {
    GameState::RoomType = RoomTypes::None;
    GameState::themeID = c.themeID;
    // Space is left as the current background in all three cases. The -1 and 111 cases then show
    // that the theme id, not this leftover, decides what the lobby shows.
    GameState::currentThemeBG = Resources::LoadSprite("ThemeBG/Space");
    game::LevelManager::ResetStatics();
    OpenLobby();
    auto* bg = Get<Image>("Canvas/BG");
    EXPECT_EQ(bg->sprite, Resources::LoadSprite(c.picture)) << c.themeID;
    EXPECT_EQ(bg->color, c.colour) << c.themeID << ": 0.59 of 255 rounds to 150 for the rainbow";
    Color first = bg->color;
    Step(0.5);
    EXPECT_EQ(bg->color != first, c.cycles) << c.themeID;
  }
}

// The collection opens on the tour's page, 6, and two steps lead to 8. Closing it hands that index
// back to the shared id and to the pager, so the player returns to the city last looked at.
TEST_F(LobbySceneTest, ClosingTheCollectionAfterPagingLeavesThePagerOnTheLastCityShown) {
  OpenLobby(5);
  OpenTour();
  PageTo(6);
  Tap("Canvas/CityTourPanel/Body/CollectionBtn");
  auto* collection = Get<game::CollectionSelector>("Canvas/CollectionPanel");
  ASSERT_TRUE(Shown("Canvas/CollectionPanel"));
  EXPECT_EQ(collection->shownCity(), "Paris");
  Tap("Canvas/CollectionPanel/Card/NextCityBtn");
  Tap("Canvas/CollectionPanel/Card/NextCityBtn");
  EXPECT_EQ(collection->shownCity(), "Tokyo");
  Tap("Canvas/CollectionPanel/Card/CloseBtn");
  EXPECT_FALSE(Shown("Canvas/CollectionPanel"));
  EXPECT_EQ(SpecialRoomController::selectedRoomID, 8);
  EXPECT_EQ(Pager()->GetSelectedRoomID(), 8);
  Step(1);
  EXPECT_FLOAT_EQ(Pager()->_container->anchoredPosition.x, Pager()->_pagePositions[8].x);
}

// One step on from city 0 is city 1, Halloween. Level 4 is refused here as it is from the tour,
// and the level-up panel closes without taking the collection with it.
TEST_F(LobbySceneTest, PlayFromTheCollectionChecksTheLevelOverTheCollection) {
  OpenLobby(4);
  OpenTour();
  Tap("Canvas/CityTourPanel/Body/CollectionBtn");
  Tap("Canvas/CollectionPanel/Card/NextCityBtn");
  Tap("Canvas/CollectionPanel/Card/PlayBtn");
  EXPECT_EQ(ActiveScene(), "RoomSelection");
  ASSERT_TRUE(Shown("Canvas/ToLevelUpPanel"));
  // The level-up panel lies over the collection: its button takes the tap.
  Tap("Canvas/ToLevelUpPanel/Card/OkBtn");
  EXPECT_FALSE(Shown("Canvas/ToLevelUpPanel"));
  EXPECT_TRUE(Shown("Canvas/CollectionPanel"));

  // The level is raised with the collection still open: the check must read it at the tap, not
  // when the lobby was built.
  GameState::instance->player.level = 5;
  Tap("Canvas/CollectionPanel/Card/PlayBtn");
  Frames(2);
  EXPECT_EQ(ActiveScene(), "CardSelection");
  EXPECT_EQ(SpecialRoomController::selectedRoomID, 1);
  EXPECT_EQ(GameState::currentThemeBG, Resources::LoadSprite("VoyaraBG/Halloween"));
}

// Page 2 of 12 leaves room to move either way, so a tap or swipe that got through would show in
// the page index or in the strip's position.
TEST_F(LobbySceneTest, TapsAndSwipesUnderAPopupDoNothing) {
  OpenLobby(9);
  OpenTour();
  PageTo(2);
  Tap("Canvas/CityTourPanel/Body/CollectionBtn");
  ASSERT_TRUE(Shown("Canvas/CollectionPanel"));
  // Everything of the tour lies under the collection's shade.
  Tap("Canvas/CityTourPanel/Body/NextBtn");
  Tap("Canvas/CityTourPanel/Body/PlayBtn");
  Drag("Canvas/CityTourPanel/Body/Pager", {-300, 0}, 0.1);
  Tap("Canvas/TopBar/SettingsBtn");
  Step(1);
  EXPECT_EQ(ActiveScene(), "RoomSelection");
  EXPECT_EQ(Pager()->GetSelectedRoomID(), 2);
  EXPECT_FLOAT_EQ(Pager()->_container->anchoredPosition.x, Pager()->_pagePositions[2].x);
  EXPECT_FALSE(Shown("Canvas/SettingsPanel"));
  EXPECT_EQ(Get<game::CollectionSelector>("Canvas/CollectionPanel")->shownCity(), "Washington DC");
}

// Two quick taps leave the strip between pages while the index already says 2. The collection and
// the play button must go by the index, not by where the strip is.
TEST_F(LobbySceneTest, TapsWhileThePagerGlidesActOnTheCityItIsGoingTo) {
  OpenLobby(5);
  OpenTour();
  Tap("Canvas/CityTourPanel/Body/NextBtn");
  Tap("Canvas/CityTourPanel/Body/NextBtn");
  ASSERT_TRUE(Pager()->_lerp) << "still gliding";
  EXPECT_EQ(Pager()->GetSelectedRoomID(), 2);
  Tap("Canvas/CityTourPanel/Body/CollectionBtn");
  EXPECT_EQ(Get<game::CollectionSelector>("Canvas/CollectionPanel")->shownCity(), "Washington DC");
  Tap("Canvas/CollectionPanel/Card/NextCityBtn");
  Tap("Canvas/CollectionPanel/Card/CloseBtn");
  // The glide under way must not carry the pager back to the page it was heading for.
  Step(1);
  EXPECT_EQ(Pager()->GetSelectedRoomID(), 3);
  EXPECT_FLOAT_EQ(Pager()->_container->anchoredPosition.x, Pager()->_pagePositions[3].x);
  Tap("Canvas/CityTourPanel/Body/PrevBtn");
  Tap("Canvas/CityTourPanel/Body/PlayBtn");
  Frames(2);
  EXPECT_EQ(ActiveScene(), "CardSelection");
  EXPECT_EQ(SpecialRoomController::selectedRoomID, 2);
}

TEST_F(LobbySceneTest, ASwipeDuringAGlideTakesOver) {
  OpenLobby(5);
  OpenTour();
  Tap("Canvas/CityTourPanel/Body/NextBtn");
  ASSERT_TRUE(Pager()->_lerp);
  // The drag takes hold while the strip is still gliding from page 0 to page 1, so it may settle
  // on 1 or 2 and both are accepted. What counts is that the glide has ended and the strip rests
  // exactly on a page.
  Drag("Canvas/CityTourPanel/Body/Pager", {-150, 0}, 0.15);
  Step(1.5);
  EXPECT_FALSE(Pager()->_lerp);
  int page = Pager()->GetSelectedRoomID();
  EXPECT_GE(page, 1);
  EXPECT_LE(page, 2);
  EXPECT_FLOAT_EQ(Pager()->_container->anchoredPosition.x, Pager()->_pagePositions[page].x)
      << "at rest on a page";
}

// Two calls come in one frame and a third a frame later. If each call added its own pages there
// would be 36 instead of 12.
TEST_F(LobbySceneTest, TheTourButtonPressedTwiceBuildsOneSetOfPages) {
  OpenLobby(5);
  Tour()->LoadVoyara();
  Tour()->LoadVoyara();
  Frames(1);
  Tour()->LoadVoyara();
  Frames(3);
  EXPECT_EQ(Pager()->_pageCount, 12);
  EXPECT_EQ(Tour()->_spRoomSelectorParent->childCount(), 12);
  ASSERT_EQ(Tour()->BGs.size(), 12u);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(Tour()->BGs[i], Resources::LoadSprite("VoyaraBG/" + SpecialRoomController::_voyaraRooms[i]))
        << i;
  EXPECT_FALSE(Tour()->isBuildingPages());
}

TEST_F(LobbySceneTest, TheTopBarCatchesUpWithSpending) {
  game::MasterDataSaver::nGems = 40;
  game::MasterDataSaver::nKeys = 3;
  OpenLobby();
  EXPECT_EQ(Get<Text>("Canvas/TopBar/Gems/Value")->text, "40");
  EXPECT_EQ(Get<Text>("Canvas/TopBar/Keys/Value")->text, "3");
  // The value is changed without any call to the bar, which has to pick it up by itself within the
  // 2.2 s that follow.
  game::MasterDataSaver::nGems = 25;
  Step(2.2);
  EXPECT_EQ(Get<Text>("Canvas/TopBar/Gems/Value")->text, "25");
  EXPECT_EQ(Get<Text>("Canvas/TopBar/Level/Value")->text, "1");
}

TEST_F(LobbySceneTest, TheLobbyHoldsTheShopProfileAndSharePanels) {
  OpenLobby();
  for (const char* panel : {"ShopPanel", "ProfilePanel", "SharePanel"})
    EXPECT_NE(Find(std::string("Canvas/") + panel), nullptr) << panel;
}

}  // namespace

namespace {

// The lobby's bottom row stays on screen with a margin at every size, tablets included, and the
// power-up offer's name fits inside its button.
TEST_F(LobbySceneTest, TheBottomRowKeepsClearOfTheEdgesAndItsLabelsFit) {
  const struct { int width, height; } sizes[] = {{1920, 1080}, {2340, 1080}, {1280, 720}, {2048, 1536}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    platform->SetScreenSize(size.width, size.height);
    OpenLobby();
    engine->Layout();
    auto* canvas = Find("Canvas")->GetComponent<engine::Canvas>();
    // The margin scales with the height: 12 pixels at 1080, 8 at 720, about 17 at 1536.
    const float margin = 12 * size.height / 1080.0f;
    auto onScreen = [&](const std::string& path) {
      engine::GameObject* o = Find(path);
      ASSERT_NE(o, nullptr) << path;
      engine::Vector2 c[4];
      o->transform().GetWorldCorners(c);
      // Corners 0 and 2 lie diagonally opposite, and min and max sort them whichever way the
      // conversion flips an axis. Screen y grows downwards, so the largest y is the bottom edge.
      const engine::Vector2 a = canvas->CanvasToScreen(c[0]), z = canvas->CanvasToScreen(c[2]);
      EXPECT_GE(std::min(a.x, z.x), margin) << path;
      EXPECT_LE(std::max(a.x, z.x), size.width - margin) << path;
      EXPECT_LE(std::max(a.y, z.y), size.height - margin) << path;
    };
    for (const char* path : {"Canvas/Lobby/ShareBtn", "Canvas/Lobby/DailyBonus/Badge",
                             "Canvas/Lobby/HourlyBonus/Badge", "Canvas/Lobby/PowerupOffer/OfferBtn"})
      onScreen(path);

    auto* label = Get<engine::Text>("Canvas/Lobby/PowerupOffer/OfferBtn/Label");
    ASSERT_NE(label, nullptr);
    const engine::Vector2 box = label->transform().ComputedSize();
    const engine::Vector2 button = Find("Canvas/Lobby/PowerupOffer/OfferBtn")->transform().ComputedSize();
    const engine::Vector2 at = label->transform().anchoredPosition;
    EXPECT_LE(at.x + box.x / 2, button.x / 2) << "the label's box ends inside the button";
    std::string text = label->text;
    // Splits the text at its line breaks. For "AB", a break and "C", the lines start at 0 and 3;
    // start then becomes 5, past the size of 4, and the loop ends. The <= lets an empty text go
    // through once.
    for (size_t start = 0; start <= text.size();) {
      const size_t end = std::min(text.find('\n', start), text.size());
      const std::string line = text.substr(start, end - start);
      EXPECT_LE(platform->MeasureText(line, label->fontSize, label->bold).x, box.x)
          << line << " fits unsqueezed";
      start = end + 1;
    }
  }
}

}  // namespace

namespace {

// On a phone the top bar's pills are shorter than a fingertip; a tap just under one, on the
// lobby's background, still opens what the pill opens.
TEST_F(LobbySceneTest, ATapJustUnderAPillOfTheTopBarReachesIt) {
  platform->SetScreenSize(2340, 1080);
  OpenLobby();
  engine->Layout();
  engine::GameObject* gems = Find("Canvas/TopBar/Gems");
  ASSERT_NE(gems, nullptr);
  const engine::Vector2 centre = engine::EventSystem::ScreenCenterOf(gems);
  // Half of a hit height of 7 mm, in pixels: at 16 pixels a millimetre it would be 56.
  const float halfHit = 7 * platform->PixelsPerMillimetre() / 2;
  engine::Vector2 c[4];
  gems->transform().GetWorldCorners(c);
  auto* canvas = Find("Canvas")->GetComponent<engine::Canvas>();
  const float halfPicture = std::abs(canvas->CanvasToScreen(c[1]).y - canvas->CanvasToScreen(c[0]).y) / 2;
  // Guards the tap below, which lands 3 pixels inside the edge of the hit area: the picture must
  // end more than 4 pixels inside it. With a taller pill the tap would hit the picture itself and
  // prove nothing.
  ASSERT_LT(halfPicture, halfHit - 4) << "the pill's picture is under 7 mm tall";
  EXPECT_FALSE(Shown("Canvas/ShopPanel"));
  TapAt({centre.x, centre.y + halfHit - 3});
  EXPECT_TRUE(Shown("Canvas/ShopPanel"));
}

}  // namespace
