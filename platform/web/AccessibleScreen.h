#pragma once

#include <string>

namespace engine {

// What a screen reader gets of the game: the buttons (and other tappable widgets) a tap can reach
// now, each with its label and where it is drawn (CSS pixels), the texts on screen that no pop-up
// covers, in the scene's order, and the texts marked `announce` for the polite announcements. The
// page lays these out as elements over the canvas; a button pressed through the screen reader
// becomes a tap at its centre.
class AccessibleScreen {
 public:
  // {"items":[{"path","name","button","disabled","x","y","w","h"}...],"live":["B 7","3 to go"]}
  static std::string Describe(double cssPerPixel);
};

}  // namespace engine
