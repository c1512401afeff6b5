// The collections' raw text ("London:adk,Paris:,"), stored under "Collections" and in the cloud.
// Properties: what is read writes a raw text that reads back to the same collections; cities the
// text does not name keep their letters.
#include "FuzzSupport.h"
#include "game/lobby/Collections.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  game::Collections collections;
  collections.SetCollectionsFromRawString("Zzyzx:abc,");
  collections.SetCollectionsFromRawString(text);
  const std::string raw = collections.GetCollectionsAsRawString();

  game::Collections again;
  again.SetCollectionsFromRawString(raw);
  FUZZ_CHECK(again.GetCollectionsAsRawString() == raw);
  if (text.find("Zzyzx") == std::string::npos) FUZZ_CHECK(collections.GetCollection("Zzyzx") == "abc");
  return 0;
}
