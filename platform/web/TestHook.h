#pragma once

namespace engine {

// Questions the browser tests ask the running page, as the headless script runner's "tree" does:
// where an object is on the screen (in CSS pixels, to aim a finger at), what a label shows, which
// scene is open and how long frames take. Exported to the page as plain C functions; they only
// read, except the time factor that lets a test play a whole round in seconds.
class TestHook {
 public:
  static void Keep();  // makes sure the linker keeps the exports
};

}  // namespace engine
