/*
 * Creates the objects that screens are made of and sets their layout and look. Canvas makes a
 * root, Node and Fill add bare children, and the other helpers put images, text and controls on
 * top of those two. The builder keeps no record of what it makes, only the scene reference. Child
 * names matter: callers look up "Card" and "Label", and LabelledButton gives two button names a
 * special role.
 */
#include "game/scenes/SceneBuilder.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/Palette.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

GameObject* SceneBuilder::Canvas(const std::string& name, int sortingOrder) {
  GameObject* root = scene_.CreateRoot(name);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->referenceResolution = {1920, 1080};
  canvas->matchWidthOrHeight = 1;  // landscape: keep the height, let wider screens show more
  canvas->sortingOrder = sortingOrder;
  return root;
}

GameObject* SceneBuilder::Node(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
  GameObject* o = parent->AddChild(name);
  o->transform().anchoredPosition = pos;
  o->transform().sizeDelta = size;
  return o;
}

GameObject* SceneBuilder::Fill(GameObject* parent, const std::string& name, float margin) {
  GameObject* o = parent->AddChild(name);
  o->transform().Stretch(margin, margin, margin, margin);
  return o;
}

engine::Image* SceneBuilder::Panel(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size,
                                   engine::Color colour, float radius) {
  auto* img = Node(parent, name, pos, size)->AddComponent<engine::Image>();
  img->color = colour;
  img->cornerRadius = radius;
  return img;
}

engine::Image* SceneBuilder::FillPanel(GameObject* parent, const std::string& name, engine::Color colour) {
  auto* img = Fill(parent, name)->AddComponent<engine::Image>();
  img->color = colour;
  return img;
}

// Only a plain pointer comes in, so nothing in this call keeps the sprite alive; the caller has
// to.
engine::Image* SceneBuilder::Picture(GameObject* parent, const std::string& name, const engine::Sprite* sprite,
                                     Vector2 pos, Vector2 size) {
  auto* img = Node(parent, name, pos, size)->AddComponent<engine::Image>();
  img->sprite = sprite;
  return img;
}

engine::Text* SceneBuilder::Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos,
                                  Vector2 size, float fontSize, engine::Color colour, bool bold,
                                  engine::TextAlign align) {
  auto* label = Node(parent, name, pos, size)->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = colour;
  label->bold = bold;
  label->alignment = align;
  return label;
}

engine::Button* SceneBuilder::LabelledButton(GameObject* parent, const std::string& name, const std::string& label,
                                             Vector2 pos, Vector2 size, engine::Color colour,
                                             std::function<void()> onClick, float fontSize) {
  // The corner radius follows the height: a button 112 high gets 33.6.
  auto* bg = Panel(parent, name, pos, size, colour, size.y * 0.3f);
  auto* button = bg->gameObject->AddComponent<engine::Button>();
  // A close or back button is what Escape presses.
  button->cancel = name == "CloseBtn" || name == "BackBtn";
  Label(bg->gameObject, "Label", label, {0, 0}, {size.x - 24, size.y - 12}, fontSize, Palette::TextOn(colour), true);
  // An empty handler is skipped, so a button can be made first and wired later with OnClick.
  if (onClick) OnClick(button, std::move(onClick));
  return button;
}

// Adds to the listeners instead of replacing them, so two calls leave two handlers. A null button
// or an empty function is ignored.
void SceneBuilder::OnClick(engine::Button* button, std::function<void()> fn) {
  if (button && fn) button->onClick.AddListener(std::move(fn));
}

engine::Slider* SceneBuilder::ProgressBar(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size,
                                          float inset) {
  GameObject* barObj = Node(parent, name, pos, size);
  auto* slider = barObj->AddComponent<engine::Slider>();
  slider->interactable = false;  // it shows progress; it is not for dragging
  slider->transition = engine::Selectable::Transition::None;
  slider->minValue = 0;
  slider->maxValue = 1;
  auto* track = FillPanel(barObj, "Track", Palette::Night);
  track->cornerRadius = size.y / 2;
  track->raycastTarget = false;
  GameObject* fill = Fill(barObj, "FillArea", inset)->AddChild("Fill");
  // Both anchors sit on the left edge, from bottom to top, and the size delta is zero, so the fill
  // starts at full height with no width. The slider gets this rectangle through fillRect below.
  fill->transform().anchorMin = {0, 0};
  fill->transform().anchorMax = {0, 1};
  fill->transform().sizeDelta = {0, 0};
  fill->transform().pivot = {0, 0.5f};
  auto* fillImg = fill->AddComponent<engine::Image>();
  fillImg->color = Palette::Gold;
  // Smaller by the inset so that the curves of fill and track stay parallel: 50 high with an inset
  // of 5 gives 25 on the track and 20 here. The inset must stay below half the height for the
  // radius to be positive.
  fillImg->cornerRadius = size.y / 2 - inset;
  fillImg->raycastTarget = false;
  slider->fillRect = &fill->transform();
  return slider;
}

GameObject* SceneBuilder::Popup(GameObject* parent, const std::string& name, const std::string& title,
                                Vector2 cardSize) {
  auto* shade = FillPanel(parent, name, Palette::Shade);
  GameObject* root = shade->gameObject;
  // The shade is wider than any screen so that very wide windows are covered too.
  root->transform().Stretch(-2000, -200, -2000, -200);
  auto* card = Panel(root, "Card", {0, 0}, cardSize, Palette::Panel, 36);
  // The header is 120 high and centred 60 below the card's top edge, so the two edges meet: on a
  // 1000-high card it is centred at 440 and covers 380 to 500.
  Panel(card->gameObject, "Header", {0, cardSize.y / 2 - 60}, {cardSize.x, 120}, Palette::PanelLight, 36);
  Label(card->gameObject, "Title", title, {0, cardSize.y / 2 - 60}, {cardSize.x - 80, 100}, 54, Palette::Text, true);
  // Callers add their content to the hidden card and activate the returned root when it is wanted.
  root->SetActive(false);
  return root;
}

}  // namespace game
