#pragma once

namespace engine {
class GameObject;
}

namespace game {

class CollectionSelector;
class SceneBuilder;

// The collection screen as a pop-up named "CollectionPanel" under `parent`: a full-screen shade
// that catches every tap, holding a card with the city's name, the 5 x 5 board of items, the
// counter and a close button ("Card/CloseBtn"). With cityControls it also has the arrows through
// the cities ("Card/PrevCityBtn", "Card/NextCityBtn") and the play button ("Card/PlayBtn"); the
// results screen builds it without them. Starts hidden; the returned component sits on the
// pop-up's object, and its specialRoomCtrl is left for the caller to set.
CollectionSelector* BuildCollectionPanel(SceneBuilder& b, engine::GameObject* parent,
                                         bool cityControls = true);

}  // namespace game
