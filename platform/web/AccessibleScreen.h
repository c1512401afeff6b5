#pragma once

#include <string>

namespace engine {

// What a screen reader gets of the game: the buttons (and other tappable widgets) a tap can reach
// now, each with its label and where it is drawn (CSS pixels), the texts on screen that no pop-up
// covers, in the scene's order, and the texts marked `announce` for the polite announcements. The
// page lays these out as elements over the canvas; a button pressed through the screen reader
// becomes a tap at its centre. The widget that the keyboard's focus is on is marked, so the page
// can put its own focus there and a screen reader says it ("B 7, daubed").
class AccessibleScreen {
 public:
  // {"items":[{"path","name","button","disabled","focused","x","y","w","h"}...],
  //  "live":["B 7","3 to go"]}; paths are unique (a repeated one gets "#2", "#3"...).
  static std::string Describe(double cssPerPixel);
};

}  // namespace engine
