/*
 * Simulates how a colour is seen by decoding its sRGB bytes to linear light, multiplying by the
 * matrix of the chosen kind and encoding the result again. The matrices hold only for linear
 * values, so the decoding and encoding must stay on either side of the product.
 */
#include "engine/ui/ColourVision.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// The published matrices for severity 1.0.
// clang-format off
constexpr Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                                 {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia = {{{1.255528, -0.076749, -0.178779},
                                 {-0.078411, 0.930809, 0.147602},
                                 {0.004733, 0.691367, 0.303900}}};
// clang-format on

double ToLinear(unsigned char v) {
  const double s = v / 255.0;
  return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

unsigned char ToSrgb(double l) {
  // The matrices have negative entries and entries above 1, so a product can leave the range 0 to
  // 1. Pure red under deuteranopia gives a blue of about -0.012, which becomes 0 here instead of
  // wrapping in the byte.
  l = std::clamp(l, 0.0, 1.0);
  const double s = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
  return static_cast<unsigned char>(std::lround(s * 255));
}

}  // namespace

Color ColourVision::Simulate(Color c, Kind kind) {
  const Matrix& m = kind == Kind::Protanopia     ? kProtanopia
                    : kind == Kind::Deuteranopia ? kDeuteranopia
                                                 : kTritanopia;
  const double in[3] = {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
  double out[3];
  // Each matrix row sums to 1 within rounding, so greys stay grey.
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
  return {ToSrgb(out[0]), ToSrgb(out[1]), ToSrgb(out[2]), c.a};
}

const char* ColourVision::NameOf(Kind kind) {
  switch (kind) {
    case Kind::Protanopia:
      return "protanopia";
    case Kind::Deuteranopia:
      return "deuteranopia";
    case Kind::Tritanopia:
      return "tritanopia";
  }
  return "?";
}

}  // namespace engine
