#pragma once

#include <string>

#include "cloud/core/LoginResult.h"

namespace cloud {

// What the core gives a successful login: the answer for the game, and the session ticket the
// client keeps and sends with every later call.
struct LoginGrant {
  LoginResult result;
  std::string sessionTicket;
};

}  // namespace cloud
