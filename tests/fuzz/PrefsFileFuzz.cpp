// The preferences file, as found on disk at start.
// Properties: a file that is refused is kept aside byte for byte and the store starts as it would
// without it; whatever is loaded is saved and loaded again to the same file, without a second
// complaint.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/io/Prefs.h"

namespace {
std::string Path() { return fuzz::Scratch() + "/prefs.json"; }

std::string SavedText() {
  if (!engine::Prefs::Save()) std::abort();
  return fuzz::ReadFile(Path());
}

// A value written as null would be dropped on the next load.
bool HasNullValue(const std::string& text) {
  const auto root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) std::abort();
  for (const auto& [name, section] : root.items())
    if (section.is_object())
      for (const auto& [key, value] : section.items())
        if (value.is_null()) return true;
  return false;
}

std::string g_emptyStore;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  fuzz::EmptyScratch();
  engine::Prefs::ResetStatics();
  engine::Prefs::Open(Path());
  g_emptyStore = SavedText();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = fuzz::Text(data, size);
  fuzz::EmptyScratch();
  fuzz::WriteFile(Path(), input);
  engine::Prefs::ResetStatics();
  engine::Prefs::Open(Path());

  std::error_code ec;
  const bool refused = std::filesystem::exists(Path() + ".damaged", ec);
  if (refused) FUZZ_CHECK(fuzz::ReadFile(Path() + ".damaged") == input);
  const std::string first = SavedText();
  if (refused) FUZZ_CHECK(first == g_emptyStore);  // no previous generation here
  FUZZ_CHECK(!HasNullValue(first));

  engine::Prefs::ResetStatics();
  engine::Prefs::Open(Path());
  FUZZ_CHECK(!std::filesystem::exists(Path() + ".damaged.1", ec));
  FUZZ_CHECK(SavedText() == first);
  return 0;
}
