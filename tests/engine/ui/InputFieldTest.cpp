/*
 * Types into two input fields through platform events and checks their text, their notifications,
 * the placeholder, the caret and whether the platform's text input is active. Keys and text go to
 * the field that holds the focus, so a test first taps a field or calls SetFocus. Listeners set up
 * in MakeField log value changes and ended edits per field, which lets tests check how often a
 * notification came as well as what it carried.
 */
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "tests/engine/ui/UiTest.h"

using namespace engine;

namespace {

// One field under test, with the widgets it drives and a log of its notifications in order of
// arrival.
struct Field {
  InputField* input;
  Text* shown;
  Text* placeholder;
  std::vector<std::string> changes, ends;
};

class InputFieldTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    // The base SetUp creates the canvas that MakeField adds to, so it must run first.
    UiTest::SetUp();
    MakeField(name, "Name", {0, 100});
    MakeField(email, "Email", {0, -100});
    Frames(1);
  }

  void MakeField(Field& f, const std::string& objectName, Vector2 at) {
    Image* frame = Picture(canvas, objectName, {400, 60}, at);
    f.input = frame->gameObject->AddComponent<InputField>();
    GameObject* textObj = frame->gameObject->AddChild("Text");
    // The inset of 10 at the left decides where the caret starts in an empty field, which the
    // caret test relies on.
    textObj->transform().Stretch(10, 5, 10, 5);
    f.shown = textObj->AddComponent<Text>();
    f.shown->alignment = TextAlign::MiddleLeft;
    GameObject* hint = frame->gameObject->AddChild("Placeholder");
    hint->transform().Stretch(10, 5, 10, 5);
    f.placeholder = hint->AddComponent<Text>();
    f.placeholder->text = "Enter a name";
    f.input->textComponent = f.shown;
    f.input->placeholder = f.placeholder;
    // The listeners keep a reference to f, so the Field must live as long as its input can notify;
    // the fixture's members do.
    f.input->onValueChanged.AddListener([&f](const std::string& s) { f.changes.push_back(s); });
    f.input->onEndEdit.AddListener([&f](const std::string& s) { f.ends.push_back(s); });
  }

  Field name, email;
};

TEST_F(InputFieldTest, ATapFocusesItAndTypedTextArrives) {
  Type("ignored");  // nothing has the focus yet
  EXPECT_EQ(name.input->text(), "");

  Tap("Canvas/Name");
  EXPECT_TRUE(name.input->isFocused());
  EXPECT_TRUE(platform->TextInputActive());
  Type("Ann");
  Type("a");
  EXPECT_EQ(name.input->text(), "Anna");
  EXPECT_EQ(name.shown->text, "Anna");
  EXPECT_FALSE(name.placeholder->enabled());
  // Changes are reported per text event, not per character: "Ann" arrives as one.
  EXPECT_EQ(name.changes, (std::vector<std::string>{"Ann", "Anna"}));
  EXPECT_EQ(email.input->text(), "");
}

TEST_F(InputFieldTest, ThePlaceholderShowsWhileTheTextIsEmpty) {
  EXPECT_TRUE(name.placeholder->enabled());
  name.input->SetText("Bo");
  EXPECT_FALSE(name.placeholder->enabled());
  EXPECT_EQ(name.shown->text, "Bo");
  // The quiet setter still updates the placeholder and only leaves out the change notification, so
  // the log holds "Bo" alone.
  name.input->SetTextWithoutNotify("");
  EXPECT_TRUE(name.placeholder->enabled());
  EXPECT_EQ(name.changes, (std::vector<std::string>{"Bo"}));
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCharactersAndDropsTheRest) {
  name.input->characterLimit = 5;
  Tap("Canvas/Name");
  Type("h\xC3\xA9llo w\xC3\xB6rld");  // "héllo wörld"
  // Five characters, but six bytes: a limit counted in bytes would have lost the "o".
  EXPECT_EQ(name.input->text(), "h\xC3\xA9llo");
  Type("!");
  EXPECT_EQ(name.input->text(), "h\xC3\xA9llo");
  // Removing one character makes room for exactly one more, here again one of two bytes.
  Key(KeyCode::Backspace);
  Type("\xC3\xB6");
  EXPECT_EQ(name.input->text(), "h\xC3\xA9ll\xC3\xB6");

  // The limit also holds for text set from code.
  name.input->SetText("abcdefgh");
  EXPECT_EQ(name.input->text(), "abcde");
}

TEST_F(InputFieldTest, BackspaceRemovesOneWholeCharacter) {
  Tap("Canvas/Name");
  Type("a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80");  // a, ñ (2 bytes), € (3 bytes), 😀 (4 bytes)
  const std::vector<std::string> afterEach = {"a\xC3\xB1\xE2\x82\xAC", "a\xC3\xB1", "a", "", ""};
  for (const auto& expected : afterEach) {
    Key(KeyCode::Backspace);
    EXPECT_EQ(name.input->text(), expected);
  }
  // One change comes from typing and four from the deletions; the fifth press adds none.
  EXPECT_EQ(name.changes.size(), 5u) << "backspace on an empty field changes nothing";
}

TEST_F(InputFieldTest, TheContentTypeFiltersWhatIsTyped) {
  struct Case {
    InputField::ContentType type;
    const char* typed;
    const char* kept;
  };
  // For integers a minus survives only at the very start: "-12a-3.5" loses the letter, the second
  // minus and the point. In the broken UTF-8 case the blank after the stray lead byte is kept,
  // since it is a valid character itself. Alphanumeric drops "é" along with the underscore and the
  // blank.
  const Case cases[] = {
      {InputField::ContentType::Standard, "ab 1-\t\n\x7F", "ab 1-"},
      {InputField::ContentType::Standard, "ok\xFF\xC3 \xE2\x82", "ok "},  // broken UTF-8 bytes are dropped
      {InputField::ContentType::IntegerNumber, "-12a-3.5", "-1235"},
      {InputField::ContentType::IntegerNumber, "7-", "7"},
      {InputField::ContentType::Alphanumeric, "a_b 9\xC3\xA9Z", "ab9Z"},
  };
  for (const auto& c : cases) {
    name.input->contentType = c.type;
    // Empties the field so that the text of the previous case does not run into this one.
    name.input->SetText("");
    engine->events().SetFocus(name.input);
    Type(c.typed);
    EXPECT_EQ(name.input->text(), c.kept) << c.typed;
  }
}

TEST_F(InputFieldTest, EnterEndsTheEditOnce) {
  std::vector<std::string> submitted;
  name.input->onSubmit.AddListener([&](const std::string& s) { submitted.push_back(s); });
  Tap("Canvas/Name");
  Type("Zoe");
  Key(KeyCode::Enter);
  EXPECT_EQ(name.ends, (std::vector<std::string>{"Zoe"}));
  EXPECT_EQ(submitted, (std::vector<std::string>{"Zoe"})) << "Enter submits, after the edit ended";
  Tap("Canvas/Name");
  TapAt(Screen({700, 400}));  // losing the focus ends the edit but submits nothing
  EXPECT_EQ(submitted.size(), 1u);
  EXPECT_FALSE(name.input->isFocused());
  EXPECT_FALSE(platform->TextInputActive());
  Type("more");
  EXPECT_EQ(name.input->text(), "Zoe");
}

TEST_F(InputFieldTest, LosingTheFocusToATapElsewhereEndsTheEdit) {
  Tap("Canvas/Name");
  Type("Kim");
  TapAt(Screen({700, 400}));  // empty canvas
  EXPECT_EQ(name.ends, (std::vector<std::string>{"Kim"}));
  EXPECT_FALSE(platform->TextInputActive());
}

TEST_F(InputFieldTest, TabMovesTheFocusBetweenFields) {
  Tap("Canvas/Name");
  Type("Al");
  Key(KeyCode::Tab);
  EXPECT_FALSE(name.input->isFocused());
  EXPECT_TRUE(email.input->isFocused());
  EXPECT_EQ(name.ends, (std::vector<std::string>{"Al"}));
  // Text input stays active because the focus passed straight to another text field.
  EXPECT_TRUE(platform->TextInputActive());
  Type("al@example.org");
  EXPECT_EQ(email.input->text(), "al@example.org");

  Key(KeyCode::Tab, /*shift=*/true);
  EXPECT_TRUE(name.input->isFocused());
  Type("an");
  // Coming back to a field keeps its text, and typing goes on at the end: "Al" and "an" give
  // "Alan".
  EXPECT_EQ(name.input->text(), "Alan");
}

TEST_F(InputFieldTest, ANonInteractableFieldTakesNoFocus) {
  name.input->interactable = false;
  Tap("Canvas/Name");
  EXPECT_FALSE(name.input->isFocused());
  EXPECT_FALSE(platform->TextInputActive());
}

TEST_F(InputFieldTest, TheCaretBlinksAfterTheTextWhileFocused) {
  Tap("Canvas/Name");
  Image* caret = name.input->caret();
  ASSERT_NE(caret, nullptr);
  EXPECT_TRUE(caret->enabled());
  Frames(1);
  float emptyX = CentreOf(caret->gameObject).x;
  // The field is 400 wide and centred on x = 0, so its left edge is at -200, and the inset of 10
  // gives -190.
  EXPECT_NEAR(emptyX, -190, 2) << "at the left edge of a left-aligned empty text";

  Type("WWW");
  Frames(1);
  float afterX = CentreOf(caret->gameObject).x;
  EXPECT_GT(afterX, emptyX + 30);

  // 0.85 blinks a second: lit for the first 0.59 s of each 1.18 s, counted from the last edit.
  Step(0.3);
  EXPECT_TRUE(caret->enabled());
  // About 0.7 s after the last edit, past the lit 0.59 s but before the next blink starts at 1.18
  // s.
  Step(0.4);
  EXPECT_FALSE(caret->enabled());
  Type("W");
  EXPECT_TRUE(caret->enabled()) << "typing relights it";

  // The caret was relit just before, so it is the end of the edit that hides it here, not the
  // blink.
  Key(KeyCode::Enter);
  EXPECT_FALSE(caret->enabled());
}

}  // namespace
