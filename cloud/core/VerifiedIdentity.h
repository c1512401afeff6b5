#pragma once

#include <string>

namespace cloud {

// What a sign-in token proved: who the provider says the player is, or why it proved nothing.
struct VerifiedIdentity {
  bool ok = false;
  std::string subject;  // the provider's stable id of the player
  std::string name;     // the name the provider gave, when it gave one
  std::string reason;   // why the token was refused (never contains the token)
};

}  // namespace cloud
