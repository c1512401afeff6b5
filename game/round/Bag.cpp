/*
 * Hands out characters at random from a string until it is used up, then begins again from a full
 * one. Draw checks, refills and takes; DrawFromPrefs wraps it between a load and a store, so a bag
 * lasts from one call to the next.
 */
#include "game/round/Bag.h"

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/io/Prefs.h"

namespace game {

bool Bag::IsWellFormed(std::string_view bag, std::string_view alphabet) {
  // Position 0 alone is the sentinel. A later '0' is an ordinary character, so "00" still holds
  // one draw.
  if (bag.empty() || bag[0] != '0') return false;
  for (size_t i = 1; i < bag.size(); ++i) {
    if (alphabet.find(bag[i]) == std::string_view::npos) return false;
  }
  return true;
}

char Bag::Draw(std::string& bag, const std::string& refill, std::string_view alphabet) {
  if (!IsWellFormed(bag, alphabet)) {
    std::string line = "Bag: unreadable bag \"";
    line += bag.substr(0, 40);
    line += "\" taken as empty";
    engine::Debug::LogWarning(line);
    bag.assign(1, '0');
  }
  // Runs after the check above, so an unreadable bag is refilled within the same call.
  if (bag == "0") bag = refill;
  if (bag.size() < 2 || !IsWellFormed(bag, alphabet)) {
    // Only a broken fill gets here; drawing from it would read past the sentinel.
    std::string line = "Bag: fill \"";
    line += refill;
    line += "\" holds nothing to draw";
    engine::Debug::LogError(line);
    bag.assign(1, '0');
    return '\0';
  }
  // Starting at 1 keeps the sentinel out of the draw.
  const int k = engine::Random::Range(1, static_cast<int>(bag.size()));
  const char c = bag[static_cast<size_t>(k)];
  bag.erase(static_cast<size_t>(k), 1);
  return c;
}

char Bag::DrawFromPrefs(const std::string& key, const std::string& refill, std::string_view alphabet) {
  std::string bag = engine::Prefs::HasKey(key) ? engine::Prefs::GetString(key, "0") : "0";
  // Checked ahead of Draw so that the warning can name the key.
  if (!IsWellFormed(bag, alphabet)) {
    std::string line = "Bag: stored value of \"";
    line += key;
    line += "\" is unreadable and is refilled";
    engine::Debug::LogWarning(line);
    bag.assign(1, '0');
  }
  const char c = Draw(bag, refill, alphabet);
  engine::Prefs::SetString(key, bag);
  return c;
}

}  // namespace game
