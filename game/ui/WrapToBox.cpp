/*
 * Breaks a label's text at most once each time the game changes it, remembering the result so that
 * an unchanged label costs one string comparison per frame.
 */
#include "game/ui/WrapToBox.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"

namespace game {

std::string WrapToBox::Wrap(const std::string& line, float width, float fontSize, bool bold) {
  auto* e = engine::Engine::Current();
  if (!e || line.find('\n') != std::string::npos) return line;
  auto& platform = e->platform();
  auto measure = [&](const std::string& s) { return platform.MeasureText(s, fontSize, bold).x; };
  if (measure(line) <= width) return line;
  std::string best = line;
  float bestWidth = 0;
  for (size_t at = line.find(' '); at != std::string::npos; at = line.find(' ', at + 1)) {
    const float wider = std::max(measure(line.substr(0, at)), measure(line.substr(at + 1)));
    // While best still equals line, no break has been taken. With halves 30/65 and then 60/35, the
    // wider halves are 65 and 60, so the second break wins; a tie keeps the earlier one.
    if (best == line || wider < bestWidth) {
      best = line.substr(0, at) + "\n" + line.substr(at + 1);
      bestWidth = wider;
    }
  }
  return best;
}

void WrapToBox::LateUpdate() {
  if (!text || text->text == written_) return;
  text->text = Wrap(text->text, text->transform().ComputedSize().x, text->fontSize, text->bold);
  written_ = text->text;
}

}  // namespace game
