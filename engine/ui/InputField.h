#pragma once

#include <string>

#include "engine/core/Vector.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace engine {

class Image;
class Text;

// A one-line text entry. A tap (or Tab) gives it the focus, which turns on the platform's text
// input; typed text arrives through OnTextInput and is appended, filtered by contentType and cut
// at characterLimit (counted in characters, not bytes). Backspace removes the last character.
// While focused a caret blinks after the text (on the real clock). Enter, or losing the focus,
// ends the edit and fires onEndEdit once; Enter (a keyboard's done key too) then fires onSubmit,
// which a form uses to press its confirming button. placeholder shows while the text is empty.
class InputField : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, Alphanumeric };

  Text* textComponent = nullptr;
  Text* placeholder = nullptr;
  int characterLimit = 0;  // 0 (or less): no limit
  ContentType contentType = ContentType::Standard;
  float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps it shown
  float caretWidth = 2;          // canvas units
  bool customCaretColor = false;  // otherwise the caret takes the text's colour
  Color caretColor = {50, 50, 50, 255};

  Signal<const std::string&> onValueChanged;
  Signal<const std::string&> onEndEdit;
  Signal<const std::string&> onSubmit;

  const std::string& text() const { return text_; }
  // Filters and cuts the text like typing would; notifies when it changed.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  bool isFocused() const { return focused_; }
  // Takes or drops the keyboard focus through the event system.
  void ActivateInputField();
  void DeactivateInputField();
  // Where the caret is drawn; nullptr until the field first had the focus.
  Image* caret() const { return caret_; }

  void OnEnable() override;
  void LateUpdate() override;
  void OnPointerClick(const PointerEventData& e) override { ActivateInputField(); }
  void OnFocusChanged(bool focused) override;
  void OnSubmit() override;
  void OnKey(KeyCode key) override;
  // Escape ends the edit rather than leaving the screen.
  bool TakesKey(KeyCode key) const override { return key == KeyCode::Escape; }
  void OnTextInput(const std::string& typed) override;

 private:
  // Appends what may be appended of `typed`; returns whether anything was.
  bool Append(const std::string& typed);
  void Changed(bool notify);
  void ShowText();
  void UpdateCaret();

  std::string text_;
  int length_ = 0;  // characters in text_
  bool focused_ = false;
  double blinkStart_ = 0;
  Image* caret_ = nullptr;
  // The caret's place is measured again only when the shown text changes.
  std::string measured_;
  float measuredSize_ = -1;
  bool measuredBold_ = false;
  float measuredWidth_ = 0;
};

}  // namespace engine
