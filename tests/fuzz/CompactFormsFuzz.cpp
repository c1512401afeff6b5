// The compact forms of the player's values in the cloud ("10-2-30-4-5-6"): the experience form
// and the power-up form.
// Properties: a refused text changes none of the six values; what a text sets is written back as a
// form that reads to the same values, and no value is negative.
#include "FuzzSupport.h"
#include "game/player/MasterDataSaver.h"

using MDS = game::MasterDataSaver;

namespace {
void KnownValues() {
  MDS::nXps = 5, MDS::level = 2, MDS::daubs = 30, MDS::cardsPlayed = 4, MDS::cardBingoed = 3, MDS::boostsUsed = 1;
  MDS::nPowerUps = 25, MDS::singleDaub = 5, MDS::doubleDaub = 5, MDS::instantBingo = 5, MDS::gemBoost = 5,
  MDS::treasureChest = 5;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  KnownValues();
  MDS::SetXpsFromString(text);
  const std::string xps = MDS::GetXpsAsString();
  for (int v : {MDS::nXps, MDS::level, MDS::daubs, MDS::cardsPlayed, MDS::cardBingoed, MDS::boostsUsed})
    FUZZ_CHECK(v >= 0);
  MDS::SetXpsFromString(xps);
  FUZZ_CHECK(MDS::GetXpsAsString() == xps);

  KnownValues();
  MDS::SetBoostsFromString(text);
  const std::string boosts = MDS::GetBoostsAsString();
  for (int v : {MDS::nPowerUps, MDS::singleDaub, MDS::doubleDaub, MDS::instantBingo, MDS::gemBoost,
                MDS::treasureChest})
    FUZZ_CHECK(v >= 0);
  MDS::SetBoostsFromString(boosts);
  FUZZ_CHECK(MDS::GetBoostsAsString() == boosts);
  // Both forms from one text are all-or-nothing: either the whole first six parts or nothing.
  KnownValues();
  const std::string untouched = MDS::GetXpsAsString();
  MDS::SetXpsFromString(text);
  if (MDS::GetXpsAsString() != untouched) FUZZ_CHECK(std::count(text.begin(), text.end(), '-') >= 5);
  return 0;
}
