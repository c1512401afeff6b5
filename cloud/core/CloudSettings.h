#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cloud {

// The cloud's own settings. The compiled-in defaults are what the desktop build runs with: the
// development Facebook provider signs its tokens with `facebookSigningKey` for `facebookAppId`,
// and Apple sign-in has no keys (so no Apple token is accepted until keys are configured).
struct CloudSettings {
  // Session tickets stop working this long after the login that issued them.
  int64_t sessionLifetimeSeconds = 24 * 60 * 60;
  // A write sent with an idempotency key gets its first answer again when sent again within this.
  int64_t idempotencyKeepSeconds = 24 * 60 * 60;

  // Facebook tokens: "header.payload.signature", HMAC-SHA256 (see DevFacebookTokens).
  std::string facebookAppId = "bingo-desktop-dev";
  std::string facebookIssuer = "bingo-dev-facebook";
  std::string facebookSigningKey = "dev-only:4f1c9b2e7a6d48c3b5e0f2a19d7c6e83";

  // Apple identity tokens: RS256 JWTs; keys by key id ("kid"), each a PEM public key.
  std::string appleIssuer = "https://appleid.apple.com";
  std::string appleAudience = "bingo.desktop";
  std::map<std::string, std::string> appleKeysById;

  // User data: keys are 1..maxUserDataKeyLength characters of [A-Za-z0-9_.-]; values are UTF-8.
  int maxUserDataKeysPerUpdate = 16;
  int maxUserDataKeys = 64;
  int maxUserDataKeyLength = 64;
  int maxUserDataValueBytes = 100'000;

  // Display names: counted in characters (UTF-8 code points); refused names compare without case.
  int displayNameMinLength = 3;
  int displayNameMaxLength = 15;
  std::vector<std::string> refusedDisplayNames = {"lbPlayer", "lbplayer", "player", "me", "yondel",
                                                  "bingo",    "fuck",     "pussy",  "ass"};

  // A single "BingoPoints" post above this is taken for a forged one.
  int maxBingoPointsPerPost = 10'000'000;
  // What a player adds to a daily board is capped per window at what rounds can plausibly earn
  // in it: a round lasts over a minute and earns at most some ten thousand points (eight cards,
  // one bingo each at up to 1000 points, plus daubs, power-ups and experience). Sixty rounds an
  // hour at five times that leaves honest play far inside the cap.
  int bingoPointsWindowSeconds = 3600;
  int64_t maxBingoPointsPerWindow = 3'000'000;
  int maxLeaderboardResults = 100;

  // Server functions run as this revision; a call pinned to another one is refused.
  int functionRevision = 18;
  // What "getTimeAndOffer" reports until the operator sets an offer ("live-..." runs one).
  std::string specialDayOfferText = "off";
  // Opponents moved by "updateBotStat"; created on first use.
  std::vector<std::string> botNames = {"Rosie", "Marek", "Ingrid", "Tomas",  "Lena",  "Kofi",
                                       "Ayla",  "Bruno", "Chiara", "Dmitri", "Esme",  "Farid",
                                       "Greta", "Hugo",  "Isla",   "Jonas",  "Kira",  "Luca",
                                       "Mira",  "Nico",  "Olga",   "Pablo",  "Quinn", "Rafael"};
  // 0 seeds the cloud's own dice from the system's random source; tests fix it.
  uint64_t randomSeed = 0;

  // Check the database file's pages at open (cheap for a player's file; big ones may skip it).
  bool integrityCheckOnOpen = true;
};

}  // namespace cloud
