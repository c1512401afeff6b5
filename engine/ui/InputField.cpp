/*
 * Keeps the text of a one-line entry as UTF-8 and shows it, with a blinking caret, through
 * separate text and image components. Typed and assigned text both pass through Append, which
 * filters it character by character, so text_ holds only well-formed sequences and length_ stays
 * its count of characters. Changed then restarts the blink, refreshes the labels and, if asked,
 * tells listeners. Focus requests go out to the event system, while focused_ itself changes only
 * in OnFocusChanged. LateUpdate brings labels and caret back in line with this state.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutMath.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Length of the well-formed UTF-8 sequence at s[i] and its code point; 0 for a broken one
// (stray continuation bytes, cut sequences, overlong forms, surrogates).
int Sequence(const std::string& s, std::size_t i, uint32_t& cp) {
  auto c = static_cast<unsigned char>(s[i]);
  int n;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // Must come before the loop, which reads up to s[i + n - 1].
  if (i + n > s.size()) return 0;
  for (int k = 1; k < n; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Indexed by sequence length: the smallest code point that needs that many bytes. C3 A9 gives 3
  // << 6 | 0x29 = 0xE9 and passes; C0 80 gives 0, below 0x80, and is refused as overlong.
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool IsControl(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }
bool IsDigit(uint32_t cp) { return cp >= '0' && cp <= '9'; }
bool IsAsciiLetter(uint32_t cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }

}  // namespace

bool InputField::Append(const std::string& typed) {
  bool any = false;
  for (std::size_t i = 0; i < typed.size();) {
    uint32_t cp = 0;
    int n = Sequence(typed, i, cp);
    if (n == 0) {  // a broken byte is dropped, the rest still counts
      ++i;
      continue;
    }
    // Counts accepted characters only: with a limit of 3 and "ab" held, typing "cde" adds "c" and
    // stops at "d".
    if (characterLimit > 0 && length_ >= characterLimit) break;
    bool ok = false;
    switch (contentType) {
      case ContentType::Standard: ok = !IsControl(cp); break;
      // A minus sign only in front, and the caret is always at the end.
      case ContentType::IntegerNumber: ok = IsDigit(cp) || (cp == '-' && text_.empty()); break;
      case ContentType::Alphanumeric: ok = IsDigit(cp) || IsAsciiLetter(cp); break;
    }
    if (ok) {
      text_.append(typed, i, n);
      ++length_;
      any = true;
    }
    i += n;
  }
  return any;
}

void InputField::SetText(const std::string& value) {
  // Compared after filtering, so assigning "12a" to an integer field that holds "12" notifies
  // nobody.
  std::string before = text_;
  SetTextWithoutNotify(value);
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  text_.clear();
  length_ = 0;
  Append(value);
  Changed(false);
}

void InputField::Changed(bool notify) {
  blinkStart_ = Time::unscaledTime;  // the caret stays lit while typing
  // Labels are refreshed before the signal, so a listener finds them already matching text_.
  ShowText();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::ShowText() {
  if (textComponent && textComponent->text != text_) textComponent->text = text_;
  if (placeholder && placeholder->enabled() != text_.empty()) placeholder->SetEnabled(text_.empty());
}

void InputField::OnTextInput(const std::string& typed) {
  if (focused_ && IsInteractable() && Append(typed)) Changed(true);
}

void InputField::OnKey(KeyCode key) {
  if (!focused_) return;
  if (key == KeyCode::Escape) {
    DeactivateInputField();
  } else if (key == KeyCode::Backspace && !text_.empty() && IsInteractable()) {
    // Back over continuation bytes to the first byte of the last character.
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    // For "a" followed by C3 A9, i moves from 2 to 1 and both bytes go, which is one character off
    // length_.
    text_.erase(i);
    --length_;
    Changed(true);
  }
}

void InputField::ActivateInputField() {
  if (auto* e = Engine::Current(); e && IsInteractable()) e->events().SetFocus(this);
}

void InputField::DeactivateInputField() { ReleaseFocus(); }

void InputField::OnSubmit() {
  // Read before the focus is released, since OnFocusChanged clears focused_.
  const bool editing = focused_;
  DeactivateInputField();
  if (editing) onSubmit.Invoke(text_);
}

void InputField::OnFocusChanged(bool focused) {
  // A repeated notice of the same state stops here, so onEndEdit fires once per loss of focus.
  if (focused == focused_) return;
  focused_ = focused;
  if (auto* e = Engine::Current()) e->platform().SetTextInputActive(focused);
  if (focused) blinkStart_ = Time::unscaledTime;
  UpdateCaret();
  if (!focused) onEndEdit.Invoke(text_);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  ShowText();
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  ShowText();
  UpdateCaret();
}

void InputField::UpdateCaret() {
  if (!focused_ || !textComponent) {
    if (caret_ && caret_->enabled()) caret_->SetEnabled(false);
    return;
  }
  Text& shown = *textComponent;
  if (!caret_) {
    GameObject* obj = shown.gameObject->AddChild("Caret");
    caret_ = obj->AddComponent<Image>();
    // Otherwise the caret, a child of the text object, could catch taps meant for the field.
    caret_->raycastTarget = false;
  }
  float fontSize = shown.EffectiveFontSize();
  if (shown.text != measured_ || fontSize != measuredSize_ || shown.bold != measuredBold_) {
    measured_ = shown.text;
    measuredSize_ = fontSize;
    measuredBold_ = shown.bold;
    measuredWidth_ = shown.text.empty() ? 0 : Engine::Get().platform().MeasureText(shown.text, fontSize, shown.bold).x;
  }
  Vector2 box = shown.transform().ComputedSize();
  float width = std::min(measuredWidth_, box.x);
  // Measured from the box's centre: a box 200 wide with centred text 60 wide gives -100 + 140 *
  // 0.5 = -30, so the text ends at 30 and a caret 2 wide is centred at 31. Overlong text counts as
  // the box's width, which keeps the caret's centre at the right edge.
  float left = -box.x / 2 + (box.x - width) * layout::AlignX(shown.alignment);
  float height = std::min(fontSize, box.y);
  RectTransform& rt = caret_->transform();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 0.5f};
  rt.sizeDelta = {caretWidth, height};
  rt.anchoredPosition = {std::min(left + width + caretWidth / 2, box.x / 2),
                         (box.y - height) * (0.5f - layout::AlignDown(shown.alignment))};
  caret_->color = customCaretColor ? caretColor : shown.color;

  bool lit = true;
  if (caretBlinkRate > 0) {
    double period = 1.0 / caretBlinkRate;
    // Lit for the first half of each period: at 2 blinks per second, 0.25 s on and 0.25 s off,
    // starting lit at blinkStart_.
    lit = std::fmod(Time::unscaledTime - blinkStart_, period) < period / 2;
  }
  if (caret_->enabled() != lit) caret_->SetEnabled(lit);
}

}  // namespace engine
