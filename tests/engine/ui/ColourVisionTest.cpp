/*
 * Checks the simulation of colour-blind sight on single colours: greys must keep their shade, pure
 * primaries must land on known results, and a red and a green must move close together for the two
 * red-green kinds.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ui/ColourVision.h"

namespace {

using engine::Color;
using engine::ColourVision;

TEST(ColourVisionTest, GreysStayGreyForEveryKind) {
  for (auto kind : ColourVision::kAll)
    for (unsigned char v : {0, 64, 128, 200, 255}) {
      const Color s = ColourVision::Simulate({v, v, v, 255}, kind);
      EXPECT_NEAR(s.r, v, 2) << ColourVision::NameOf(kind);
      EXPECT_NEAR(s.g, v, 2) << ColourVision::NameOf(kind);
      EXPECT_NEAR(s.b, v, 2) << ColourVision::NameOf(kind);
    }
}

TEST(ColourVisionTest, PureColoursFollowThePublishedMatrices) {
  struct Case {
    ColourVision::Kind kind;
    Color in, out;
  };
  // The matrices' first column (pure red) and last (pure blue), in sRGB.
  const Case cases[] = {
      {ColourVision::Kind::Protanopia, {255, 0, 0, 255}, {109, 95, 0, 255}},
      {ColourVision::Kind::Deuteranopia, {255, 0, 0, 255}, {163, 144, 0, 255}},
      {ColourVision::Kind::Tritanopia, {0, 0, 255, 255}, {0, 107, 150, 255}},
  };
  for (const auto& c : cases) {
    // A pure primary is 1 in linear light and the other two channels are 0, so a single matrix
    // column decides the result and a wrong entry shows up directly.
    const Color s = ColourVision::Simulate(c.in, c.kind);
    EXPECT_NEAR(s.r, c.out.r, 1) << ColourVision::NameOf(c.kind);
    EXPECT_NEAR(s.g, c.out.g, 1) << ColourVision::NameOf(c.kind);
    EXPECT_NEAR(s.b, c.out.b, 1) << ColourVision::NameOf(c.kind);
  }
}

TEST(ColourVisionTest, RedAndGreenOfEqualLightnessMeetForRedGreenBlindness) {
  // A red and a green a normal eye tells apart at once come close for both red-green kinds.
  const Color red{200, 80, 60, 255}, green{90, 140, 60, 255};
  auto distance = [](Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  };
  // The plain distance is 110 + 60 + 0 = 170, so falling below 70 takes a real loss of difference.
  EXPECT_GT(distance(red, green), 150);
  for (auto kind : {ColourVision::Kind::Protanopia, ColourVision::Kind::Deuteranopia})
    EXPECT_LT(distance(ColourVision::Simulate(red, kind), ColourVision::Simulate(green, kind)), 70)
        << ColourVision::NameOf(kind);
}

}  // namespace
