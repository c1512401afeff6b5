#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayout.h"

namespace engine {

namespace {

// The invisible sheet under an open list: a tap on it closes the list.
class DropdownBlocker : public Component, public IPointerClickHandler {
 public:
  explicit DropdownBlocker(Dropdown* owner) : owner_(owner) {}
  void OnPointerClick(const PointerEventData&) override { owner_->Hide(); }

 private:
  Dropdown* owner_;
};

// An object that is already on its way out, with an ancestor, takes its subtree along.
bool Doomed(const GameObject* o) {
  for (; o; o = o->parent())
    if (o->destroyPending_) return true;
  return false;
}

struct Box {
  float left, right, bottom, top;
};

// An object's rectangle as seen from another object's local units (after the last layout).
Box BoxIn(const RectTransform& t, const RectTransform& in) {
  Affine2D inv;
  in.LocalToCanvas().Invert(inv);
  Vector2 corners[4];
  t.GetWorldCorners(corners);
  Box b{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
  for (auto& c : corners) {
    Vector2 p = inv.Apply(c);
    b.left = std::min(b.left, p.x);
    b.right = std::max(b.right, p.x);
    b.bottom = std::min(b.bottom, p.y);
    b.top = std::max(b.top, p.y);
  }
  return b;
}

}  // namespace

int Dropdown::value() const {
  if (options.empty()) return 0;
  return std::clamp(value_, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int index) { Set(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::Set(int index, bool notify) {
  int before = value();
  value_ = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
  RefreshShownValue();
  if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (!captionText) return;
  static const std::string kNone;
  const std::string& shown = options.empty() ? kNone : options[value()];
  if (captionText->text != shown) captionText->text = shown;
}

void Dropdown::OnEnable() {
  Selectable::OnEnable();
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::LateUpdate() {
  Selectable::LateUpdate();
  // options is a plain vector that game code may refill; the caption follows it.
  RefreshShownValue();
}

void Dropdown::OnPointerClick(const PointerEventData&) { Show(); }

void Dropdown::OnKey(KeyCode key) {
  if (key == KeyCode::Escape) Hide();
}

GameObject* Dropdown::list() const {
  GameObject* l = list_.get();
  return l && !Doomed(l) ? l : nullptr;
}

bool Dropdown::IsExpanded() const { return list() != nullptr; }

void Dropdown::Hide() {
  // During a teardown the list may already be going with its canvas; it must not be queued twice.
  if (GameObject* l = list()) Destroy(l);
  list_ = {};
}

void Dropdown::Choose(int index) {
  SetValue(index);
  Hide();
}

void Dropdown::Show() {
  if (IsExpanded() || !IsInteractable() || options.empty()) return;
  GameObject* root = gameObject;
  while (root->parent()) root = root->parent();
  // The list is placed from the dropdown's rectangle, which the last layout may have caught
  // shrunk by the press feedback that has just been undone.
  if (auto* e = Engine::Current()) e->Layout();
  list_ = Instantiate([this](GameObject* parent) { return BuildList(parent); }, root);
}

GameObject* Dropdown::BuildList(GameObject* root) {
  const RectTransform& rootRect = root->transform();
  const Vector2 rootSize = rootRect.ComputedSize();
  const Vector2 rootMin{-rootSize.x * rootRect.pivot.x, -rootSize.y * rootRect.pivot.y};
  const Vector2 rootCentre = rootMin + rootSize * 0.5f;
  const Box own = BoxIn(transform(), rootRect);
  const int count = static_cast<int>(options.size());

  float rowHeight = itemHeight > 0 ? itemHeight : own.top - own.bottom;
  if (rowHeight <= 0) rowHeight = 40;
  float fontSize = itemFontSize > 0 ? itemFontSize : (captionText ? captionText->fontSize : rowHeight / 2);
  const float total = rowHeight * static_cast<float>(count);
  // Open downwards unless the room above is larger and the list does not fit below.
  const float below = own.bottom - rootMin.y, above = rootMin.y + rootSize.y - own.top;
  const bool down = total <= below || below >= above;
  const float panelHeight = std::min(total, std::max(down ? below : above, rowHeight));

  GameObject* list = root->AddChild("Dropdown List");
  list->transform().Stretch();

  GameObject* blocker = list->AddChild("Blocker");
  blocker->transform().Stretch();
  blocker->AddComponent<Image>()->color = Color::Clear();
  blocker->AddComponent<DropdownBlocker>(this);

  GameObject* panel = list->AddChild("Panel");
  RectTransform& pr = panel->transform();
  pr.pivot = {0.5f, down ? 1.0f : 0.0f};
  pr.anchoredPosition = {(own.left + own.right) / 2 - rootCentre.x, (down ? own.bottom : own.top) - rootCentre.y};
  pr.sizeDelta = {own.right - own.left, panelHeight};
  panel->AddComponent<Image>()->color = listColor;
  panel->AddComponent<RectMask>();

  GameObject* content = panel->AddChild("Content");
  RectTransform& cr = content->transform();
  cr.anchorMin = {0, 1};
  cr.anchorMax = {1, 1};
  cr.pivot = {0.5f, 1};
  cr.sizeDelta = {0, total};
  // Start scrolled so that the chosen option is in view, near the middle when it can be.
  float scroll = value() * rowHeight - (panelHeight - rowHeight) / 2;
  cr.anchoredPosition = {0, std::clamp(scroll, 0.0f, std::max(0.0f, total - panelHeight))};
  auto* column = content->AddComponent<VerticalLayout>();
  column->childControlWidth = true;

  auto* scroller = panel->AddComponent<ScrollRect>();
  scroller->content = &cr;
  scroller->horizontal = false;
  scroller->movementType = ScrollRect::MovementType::Clamped;

  for (int i = 0; i < count; ++i) {
    GameObject* item = content->AddChild("Item " + std::to_string(i));
    item->transform().sizeDelta = {0, rowHeight};
    auto* background = item->AddComponent<Image>();
    background->color = i == value() ? selectedItemColor : itemColor;
    auto* button = item->AddComponent<Button>();
    button->targetGraphic = background;
    button->pressedScale = 1;
    button->onClick.AddListener([this, i] { Choose(i); });

    GameObject* label = item->AddChild("Label");
    label->transform().Stretch(16, 0, 16, 0);
    auto* text = label->AddComponent<Text>();
    text->text = options[i];
    text->color = itemTextColor;
    text->fontSize = fontSize;
    text->alignment = TextAlign::MiddleLeft;
  }
  return list;
}

}  // namespace engine
