/*
 * Checks that an overlong line is broken at the space giving the narrowest pair of lines, and that
 * other text is left as it is. Wrap is first called directly, with its break compared against
 * every other possible one. The component is then tested on a live label, where wrapping takes
 * effect as frames run. Widths are measured at size 36 in bold, matching what Wrap and the label
 * are given.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "game/ui/WrapToBox.h"
#include "support/EngineTest.h"

namespace {

class WrapToBoxTest : public testsupport::EngineTest {
 protected:
  float Width(const std::string& line) { return platform->MeasureText(line, 36, true).x; }
  // The widest line of a text, at the size the tests write at.
  float Widest(const std::string& text) {
    // When no newline is left, find returns npos and min turns it into the text's length, so the
    // last line is measured too. For "ab\nabcd" the lines start at 0 and 3, and the next start, 8,
    // ends the loop.
    float widest = 0;
    for (size_t start = 0; start <= text.size();) {
      const size_t end = std::min(text.find('\n', start), text.size());
      widest = std::max(widest, Width(text.substr(start, end - start)));
      start = end + 1;
    }
    return widest;
  }
};

TEST_F(WrapToBoxTest, BreaksOnlyWhatIsTooWideAtTheSpaceThatLeavesTheNarrowestLines) {
  const std::string sentence = "No bingo this round: 48 bingos went to others among 28 players";
  // The box widths are derived from this measurement, so the cases hold whatever the font's
  // metrics are.
  const float whole = Width(sentence);
  struct Case {
    const char* name;
    std::string line;
    float width;
    std::string expected;  // empty: the best break, checked below
  };
  const Case cases[] = {
      {"fits", sentence, whole + 1, sentence},
      {"too wide", sentence, whole * 0.75f, ""},
      {"no space to break at", "https://play.example/abcdefghijklmnop", 50,
       "https://play.example/abcdefghijklmnop"},
      {"lines of its own", "Win a bingo\non the card", 20, "Win a bingo\non the card"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string wrapped = game::WrapToBox::Wrap(c.line, c.width, 36, true);
    if (!c.expected.empty()) {
      EXPECT_EQ(wrapped, c.expected);
      continue;
    }
    ASSERT_EQ(std::count(wrapped.begin(), wrapped.end(), '\n'), 1) << wrapped;
    std::string joined = wrapped;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_EQ(joined, c.line) << "only the break changes";
    EXPECT_LE(Widest(wrapped), c.width);
    // No other space gives narrower lines.
    for (size_t at = c.line.find(' '); at != std::string::npos; at = c.line.find(' ', at + 1)) {
      std::string other = c.line;
      other[at] = '\n';
      EXPECT_LE(Widest(wrapped), Widest(other)) << other;
    }
  }
}

// On a label: the sentence game code writes takes two lines at its size, and a later, shorter one
// goes back to one.
TEST_F(WrapToBoxTest, FollowsWhatTheLabelIsGiven) {
  engine::GameObject* canvas = MakeCanvas();
  engine::GameObject* o = canvas->AddChild("Standing");
  o->transform().sizeDelta = {600, 100};
  auto* label = o->AddComponent<engine::Text>();
  label->fontSize = 36;
  label->bold = true;
  o->AddComponent<game::WrapToBox>()->text = label;
  label->text = "You finished 3rd of 48 bingos among 28 players";
  // Without this the sentence might fit on one line, and the check for a break would prove
  // nothing.
  ASSERT_GT(Width(label->text), 600);
  Frames(1);
  EXPECT_NE(label->text.find('\n'), std::string::npos);
  EXPECT_LE(Widest(label->text), 600);
  // The size is unchanged: the text was made to fit by breaking it, not by shrinking it.
  EXPECT_EQ(label->EffectiveFontSize(), 36);
  label->text = "You finished 1st";
  Frames(1);
  EXPECT_EQ(label->text, "You finished 1st");
}

}  // namespace
