/*
 * Feeds hand-made SDL events to the mapper and checks the engine events that come out. Map returns
 * false for events that are to be dropped, so the output is worth reading only after it returned
 * true. The mapper remembers which finger holds which pointer id, so the order of finger events
 * within a test matters. The builders fill in just the fields that a test needs, and the fixture
 * supplies a fixed window of 800 by 600.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sdl/SdlEventMapper.h"

using engine::InputEvent;
using engine::KeyCode;
using engine::SdlEventMapper;
using engine::Vector2;

namespace {

SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  // SDL_Event is a union, so it is zeroed first and then only the member that belongs to the type
  // is filled in.
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1, unlike the pixel positions
// of the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

}  // namespace

class SdlEventMapperTest : public ::testing::Test {
 protected:
  // The same output object is reused for each call, so values from an earlier event are still in
  // it unless the mapper overwrites them.
  bool Map(const SDL_Event& e) { return mapper.Map(e, 800, 600, out); }
  SdlEventMapper mapper;
  InputEvent out;
};

TEST_F(SdlEventMapperTest, TheMouseIsPointerZero) {
  ASSERT_TRUE(Map(MouseButton(SDL_MOUSEBUTTONDOWN, 12, 34)));
  EXPECT_EQ(out.kind, InputEvent::Kind::PointerDown);
  EXPECT_EQ(out.pointerId, 0);
  EXPECT_EQ(out.position, (Vector2{12, 34}));
  ASSERT_TRUE(Map(MouseButton(SDL_MOUSEBUTTONUP, 15, 30)));
  EXPECT_EQ(out.kind, InputEvent::Kind::PointerUp);

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 40;
  move.motion.y = 50;
  ASSERT_TRUE(Map(move));
  EXPECT_EQ(out.kind, InputEvent::Kind::PointerMove);
  EXPECT_EQ(out.position, (Vector2{40, 50}));

  // A right click gives no pointer event at all, so it cannot be mistaken for a tap.
  EXPECT_FALSE(Map(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)));
}

TEST_F(SdlEventMapperTest, MouseEventsMadeUpFromTouchAreDropped) {
  // SDL can send a mouse event alongside each finger event and marks it with SDL_TOUCH_MOUSEID.
  // Mapping both would turn one touch into two pointers.
  EXPECT_FALSE(Map(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
  EXPECT_FALSE(Map(MouseButton(SDL_MOUSEBUTTONUP, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(Map(move));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(Map(wheel));
}

TEST_F(SdlEventMapperTest, FingersGetTheLowestFreePointerFromOneAndWindowPositions) {
  ASSERT_TRUE(Map(Finger(SDL_FINGERDOWN, 1001, 0.5f, 0.25f)));
  EXPECT_EQ(out.kind, InputEvent::Kind::PointerDown);
  EXPECT_EQ(out.pointerId, 1);
  // 0.5 of 800 is 400 and 0.25 of 600 is 150.
  EXPECT_EQ(out.position, (Vector2{400, 150}));

  // Pointer 0 belongs to the mouse and 1 is still held by the first finger, so this one gets 2.
  ASSERT_TRUE(Map(Finger(SDL_FINGERDOWN, 2002, 0.1f, 0.1f)));
  EXPECT_EQ(out.pointerId, 2);
  // Fingers are looked up by their SDL id, so the first one still reports as 1 although another
  // came down later. A fraction of 1.0 maps to the full window size, one past the last pixel.
  ASSERT_TRUE(Map(Finger(SDL_FINGERMOTION, 1001, 1.0f, 1.0f)));
  EXPECT_EQ(out.kind, InputEvent::Kind::PointerMove);
  EXPECT_EQ(out.pointerId, 1);
  EXPECT_EQ(out.position, (Vector2{800, 600}));

  ASSERT_TRUE(Map(Finger(SDL_FINGERUP, 1001, 1.0f, 1.0f)));
  EXPECT_EQ(out.kind, InputEvent::Kind::PointerUp);
  // The release must still carry the pointer id it ends; only then does the id become free.
  EXPECT_EQ(out.pointerId, 1);
  EXPECT_EQ(mapper.FingersDown(), 1);
  // The freed id is handed out again; the second finger keeps its own.
  ASSERT_TRUE(Map(Finger(SDL_FINGERDOWN, 3003, 0, 0)));
  EXPECT_EQ(out.pointerId, 1);
  ASSERT_TRUE(Map(Finger(SDL_FINGERUP, 2002, 0, 0)));
  EXPECT_EQ(out.pointerId, 2);
}

TEST_F(SdlEventMapperTest, KeysMapToTheEnginesKeyCodes) {
  struct Case {
    SDL_Keycode sym;
    KeyCode key;
  };
  // Both Enter keys share one code. Keys without a code of their own, such as letters, become
  // Other.
  const Case cases[] = {
      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_RETURN, KeyCode::Enter},
      {SDLK_KP_ENTER, KeyCode::Enter},
      {SDLK_TAB, KeyCode::Tab},
      {SDLK_BACKSPACE, KeyCode::Backspace},
      {SDLK_DELETE, KeyCode::Delete},
      {SDLK_LEFT, KeyCode::Left},
      {SDLK_RIGHT, KeyCode::Right},
      {SDLK_UP, KeyCode::Up},
      {SDLK_DOWN, KeyCode::Down},
      {SDLK_HOME, KeyCode::Home},
      {SDLK_END, KeyCode::End},
      {SDLK_SPACE, KeyCode::Space},
      {SDLK_F12, KeyCode::F12},
      {SDLK_a, KeyCode::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(SdlEventMapper::MapKey(c.sym), c.key) << c.sym;

  ASSERT_TRUE(Map(Key(SDL_KEYDOWN, SDLK_TAB, KMOD_LSHIFT)));
  EXPECT_EQ(out.kind, InputEvent::Kind::KeyDown);
  EXPECT_EQ(out.key, KeyCode::Tab);
  EXPECT_TRUE(out.shift);
  ASSERT_TRUE(Map(Key(SDL_KEYUP, SDLK_TAB)));
  EXPECT_EQ(out.kind, InputEvent::Kind::KeyUp);
  // The previous event left shift set in the shared output, so this also shows that the flag is
  // written for every key event.
  EXPECT_FALSE(out.shift);
}

TEST_F(SdlEventMapperTest, TextWheelResizeAndQuit) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The event holds its text in a small fixed array; this short string fits along with its
  // terminator.
  std::strcpy(text.text.text, "ü");
  ASSERT_TRUE(Map(text));
  EXPECT_EQ(out.kind, InputEvent::Kind::TextInput);
  EXPECT_EQ(out.text, "ü");

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.5f;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  ASSERT_TRUE(Map(wheel));
  EXPECT_EQ(out.kind, InputEvent::Kind::Wheel);
  // The scroll amount travels in position.y. A flipped wheel reports the opposite sign, so 1.5
  // becomes -1.5, and the fraction is kept.
  EXPECT_EQ(out.position, (Vector2{0, -1.5f}));

  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 1024;
  resize.window.data2 = 768;
  ASSERT_TRUE(Map(resize));
  EXPECT_EQ(out.kind, InputEvent::Kind::Resize);
  EXPECT_EQ(out.width, 1024);
  EXPECT_EQ(out.height, 768);
  // Moving the window has the same event type as resizing it, so the mapper has to look at the
  // window event inside.
  resize.window.event = SDL_WINDOWEVENT_MOVED;
  EXPECT_FALSE(Map(resize));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_TRUE(Map(quit));
  EXPECT_EQ(out.kind, InputEvent::Kind::Quit);
}
