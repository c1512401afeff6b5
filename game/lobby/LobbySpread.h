#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace game {

// Spreads the lobby across screens wider than 16:9. The canvas keeps its height, so a phone's
// wide screen gives the lobby more units across than it was laid out for; this moves the columns
// apart and widens the tiles by the same factor (width over 1920, clamped), and crops their
// pictures afresh. At 16:9 and narrower the factor is 1 and everything stays where it was built.
// Text sizes never change.
class LobbySpread : public engine::Component {
 public:
  static constexpr float kReferenceWidth = 1920;
  static constexpr float kMaxFactor = 1.5f;

  // The factor for a canvas this many units wide.
  static float FactorFor(float canvasWidth);

  // An object whose x position scales with the factor.
  void Move(engine::RectTransform* rect);
  // An object whose x position and width scale with the factor.
  void Widen(engine::RectTransform* rect);
  // A cropping window (widened) and the picture inside it, kept covering the window at 16:9.
  void WidenCrop(engine::RectTransform* window, engine::RectTransform* picture);

  // Lays the lobby out for a canvas this many units wide (Update does it for the real canvas).
  void Apply(float canvasWidth);
  float factor() const { return factor_; }

  void Update() override;

 private:
  struct Entry {
    engine::RectTransform* rect;
    float x, width;
    bool widen;
    engine::RectTransform* picture;  // set for a cropping window
    engine::Vector2 box;             // the window's built size
  };
  void Add(engine::RectTransform* rect, bool widen, engine::RectTransform* picture);
  std::vector<Entry> entries_;
  float factor_ = 1;
};

}  // namespace game
