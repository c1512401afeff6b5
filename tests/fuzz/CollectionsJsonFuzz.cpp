// The collections' JSON form, as an old player record carries it.
// Properties: a refused text leaves the collections as they were; accepted ones write a text that
// reads back to the same collections.
#include "FuzzSupport.h"
#include "game/lobby/CollectionJsonString.h"
#include "game/lobby/Collections.h"

using game::CollectionJsonString;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  game::Collections collections;
  collections.SetCollectionsFromRawString("London:adk,Paris:,Tokyo:xy,");
  const std::string before = CollectionJsonString::ToJsonString(collections);

  if (!CollectionJsonString::OverwriteCollectionsFromString(text, collections)) {
    FUZZ_CHECK(CollectionJsonString::ToJsonString(collections) == before);
    return 0;
  }
  const std::string written = CollectionJsonString::ToJsonString(collections);
  const game::Collections again = CollectionJsonString::GetCollectionsFromString(written);
  FUZZ_CHECK(CollectionJsonString::ToJsonString(again) == written);
  // The stored raw form carries the same collections.
  game::Collections raw;
  raw.SetCollectionsFromRawString(collections.GetCollectionsAsRawString());
  FUZZ_CHECK(raw.GetCollectionsAsRawString() == collections.GetCollectionsAsRawString());
  return 0;
}
