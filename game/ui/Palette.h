#pragma once

#include "engine/core/Vector.h"

namespace game {

// The game's colours, in one place so that screens match.
struct Palette {
  static constexpr engine::Color Night = engine::Color::Hex(0x14163a);
  static constexpr engine::Color Deep = engine::Color::Hex(0x23275e);
  static constexpr engine::Color Panel = engine::Color::Hex(0x2f3580);
  static constexpr engine::Color PanelLight = engine::Color::Hex(0x3d48a8);
  static constexpr engine::Color Card = engine::Color::Hex(0xfdf8ee);
  static constexpr engine::Color Ink = engine::Color::Hex(0x1d1d2c);
  static constexpr engine::Color Text = engine::Color::Hex(0xffffff);
  static constexpr engine::Color Muted = engine::Color::Hex(0xb9bfe8);
  static constexpr engine::Color Gold = engine::Color::Hex(0xffc83d);
  static constexpr engine::Color Orange = engine::Color::Hex(0xff8a2a);
  static constexpr engine::Color Green = engine::Color::Hex(0x35c46a);
  static constexpr engine::Color Red = engine::Color::Hex(0xd63a44);
  static constexpr engine::Color Pink = engine::Color::Hex(0xff5fa8);
  static constexpr engine::Color Sky = engine::Color::Hex(0x38b6ff);
  static constexpr engine::Color Violet = engine::Color::Hex(0x8a4af5);
  static constexpr engine::Color Shade = engine::Color::Hex(0x000000, 150);  // behind pop-ups
  // The five column colours of B, I, N, G and O.
  static engine::Color Column(int column);
  // White or Ink, whichever reads better on `background`.
  static engine::Color TextOn(engine::Color background);
};

}  // namespace game
