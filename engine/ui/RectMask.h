#pragma once

#include "engine/core/Component.h"

namespace engine {

// Clips what its object's children draw to its rectangle, and taps outside it miss them.
class RectMask : public Component {};

}  // namespace engine
