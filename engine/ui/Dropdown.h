#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace engine {

class Text;

// A choice of one option out of a list. captionText shows the chosen option. A tap (or Enter)
// opens the list: a "Dropdown List" object at the top of the canvas, under the dropdown (or above
// it when there is more room there), with one button per option in "Panel/Content/Item <i>",
// scrolling when it does not fit. Choosing an item sets the value and closes the list; a tap
// anywhere else (or Escape) only closes it. The list goes away with the dropdown.
class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  Dropdown() { pressedScale = 0.95f; }

  std::vector<std::string> options;
  Text* captionText = nullptr;
  // Fires with the new index when the chosen option changes.
  Signal<int> onValueChanged;

  // How the list looks. Sizes are canvas units; 0 picks them from the dropdown.
  float itemHeight = 0;    // 0: the dropdown's own height
  float itemFontSize = 0;  // 0: the caption's size, else half the item height
  Color listColor = Color::White();
  Color itemColor = Color::White();
  Color selectedItemColor = {214, 228, 255, 255};
  Color itemTextColor = {40, 40, 40, 255};

  // The chosen index, inside the current options (0 when there are none).
  int value() const;
  // Clamps into the options; notifies only when the index changes.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  void AddOptions(const std::vector<std::string>& more);
  void ClearOptions();
  // Puts the chosen option's label into the caption.
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const;
  // The open list, or nullptr.
  GameObject* list() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { Hide(); }
  void LateUpdate() override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnSubmit() override { Show(); }
  void OnKey(KeyCode key) override;
  // Escape folds an open list rather than leaving the screen.
  bool TakesKey(KeyCode key) const override { return key == KeyCode::Escape && IsExpanded(); }

  // Called by the list's items.
  void Choose(int index);

 private:
  void Set(int index, bool notify);
  GameObject* BuildList(GameObject* root);

  int value_ = 0;
  ObjectRef list_;
};

}  // namespace engine
