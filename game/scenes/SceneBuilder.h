#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "engine/platform/DrawList.h"

namespace engine {
class Scene;
class Image;
class Text;
class Button;
class Slider;
class Sprite;
}  // namespace engine

namespace game {

// Layout helpers that let a scene builder read as a picture of its screen. Positions and sizes
// are in the canvas' reference units (1920 x 1080, y up, origin at the parent's centre).
class SceneBuilder {
 public:
  explicit SceneBuilder(engine::Scene& scene) : scene_(scene) {}

  engine::Scene& scene() { return scene_; }
  // The screen's root: a canvas scaled from the reference resolution.
  engine::GameObject* Canvas(const std::string& name = "Canvas", int sortingOrder = 0);

  // A plain object at a position and size (no picture).
  engine::GameObject* Node(engine::GameObject* parent, const std::string& name, engine::Vector2 pos,
                           engine::Vector2 size);
  // An object filling its parent, inset by a margin.
  engine::GameObject* Fill(engine::GameObject* parent, const std::string& name, float margin = 0);
  // A coloured, optionally rounded panel.
  engine::Image* Panel(engine::GameObject* parent, const std::string& name, engine::Vector2 pos,
                       engine::Vector2 size, engine::Color colour, float radius = 0);
  engine::Image* FillPanel(engine::GameObject* parent, const std::string& name, engine::Color colour);
  engine::Image* Picture(engine::GameObject* parent, const std::string& name, const engine::Sprite* sprite,
                         engine::Vector2 pos, engine::Vector2 size);
  engine::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& text,
                      engine::Vector2 pos, engine::Vector2 size, float fontSize,
                      engine::Color colour = engine::Color::White(), bool bold = false,
                      engine::TextAlign align = engine::TextAlign::MiddleCenter);
  // A rounded button with a centred label (its child "Label"), calling onClick when tapped.
  engine::Button* LabelledButton(engine::GameObject* parent, const std::string& name, const std::string& label,
                                 engine::Vector2 pos, engine::Vector2 size, engine::Color colour,
                                 std::function<void()> onClick = nullptr, float fontSize = 40);
  void OnClick(engine::Button* button, std::function<void()> fn);
  // A bar that shows progress from 0 to 1 (a slider the player cannot drag): a dark rounded track
  // and a gold fill inset by `inset`.
  engine::Slider* ProgressBar(engine::GameObject* parent, const std::string& name, engine::Vector2 pos,
                              engine::Vector2 size, float inset);
  // A pop-up: a full-screen shade that catches every tap, holding a centred card (child "Card").
  // Starts hidden. Returns the shade; the card is Find("Card").
  engine::GameObject* Popup(engine::GameObject* parent, const std::string& name, const std::string& title,
                            engine::Vector2 cardSize = {1000, 620});

 private:
  engine::Scene& scene_;
};

}  // namespace game
