/*
 * Fits the UI root to the window and converts points between window pixels and canvas units. Both
 * conversions use the size and scale that FitToScreen last stored, so it must run again after a
 * resize.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::ScaleFactorFor(int w, int h) const {
  if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // A 3840 x 1080 window against 1920 x 1080 gives logs 1 and 0; a match of 0.5 makes that 2^0.5,
  // about 1.41.
  float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
  return std::pow(2.0f, lw + (lh - lw) * m);
}

void Canvas::FitToScreen(int w, int h) {
  screenW_ = w;
  screenH_ = h;
  scaleFactor_ = ScaleFactorFor(w, h);
  Affine2D identity;
  transform().anchorMin = transform().anchorMax = transform().pivot = {0.5f, 0.5f};
  transform().anchoredPosition = {0, 0};
  transform().sizeDelta = {w / scaleFactor_, h / scaleFactor_};
  transform().ComputeFrom(identity, transform().sizeDelta, {0.5f, 0.5f});
}

Vector2 Canvas::ScreenToCanvas(Vector2 px) const {
  return {(px.x - screenW_ / 2.0f) / scaleFactor_, (screenH_ / 2.0f - px.y) / scaleFactor_};
}

Vector2 Canvas::CanvasToScreen(Vector2 p) const {
  return {screenW_ / 2.0f + p.x * scaleFactor_, screenH_ / 2.0f - p.y * scaleFactor_};
}

}  // namespace engine
