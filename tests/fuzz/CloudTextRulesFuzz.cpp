// The cloud's rules for texts players send, through the display-name update of a real cloud.
// Properties: a refused name leaves the stored name as it was; an accepted one is stored trimmed,
// visible, free of hidden controls, 3 to 15 characters, and sending it again keeps it; what the
// operator tool would print of any text holds no control character.
#include <memory>

#include "FuzzSupport.h"
#include "cloud/core/CloudLog.h"
#include "cloud/core/CloudService.h"
#include "cloud/core/CloudSettings.h"
#include "cloud/core/TextRules.h"
#include "cloud/storage/SqliteStorage.h"

using cloud::TextRules;

namespace {
std::unique_ptr<cloud::SqliteStorage> g_storage;
std::unique_ptr<cloud::CloudService> g_service;
std::string g_ticket;
const cloud::CloudSettings kSettings;

std::string StoredName() {
  return g_service->GetPlayerProfile(g_ticket, "").value().displayName.value_or("");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  cloud::CloudLog::Silence();
  cloud::SqliteStorage::Options options;
  options.integrityCheck = false;
  g_storage = cloud::SqliteStorage::Open(fuzz::Scratch() + "/cloud.db", options);
  g_service = std::make_unique<cloud::CloudService>(*g_storage, kSettings,
                                                    [] { return int64_t{1'700'000'000'000'000}; });
  g_ticket = g_service->LoginWithDeviceId("fuzz-device", true).value().sessionTicket;
  if (!g_service->UpdateDisplayName(g_ticket, "Rosalind").ok()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);

  const std::string trimmed = TextRules::TrimBlanks(text);
  FUZZ_CHECK(TextRules::TrimBlanks(trimmed) == trimmed);
  FUZZ_CHECK(text.find(trimmed) != std::string::npos);
  if (TextRules::IsUtf8(text)) FUZZ_CHECK(TextRules::CharacterCount(text) <= static_cast<int>(text.size()));

  const std::string shown = TextRules::ForTerminal(text);
  FUZZ_CHECK(TextRules::IsUtf8(shown));
  FUZZ_CHECK(!TextRules::HasHiddenControl(shown));
  FUZZ_CHECK(shown.find("\u202E") == std::string::npos && shown.find("\u2066") == std::string::npos);

  const std::string before = StoredName();
  const auto outcome = g_service->UpdateDisplayName(g_ticket, text);
  if (!outcome.ok()) {
    FUZZ_CHECK(outcome.error().httpStatus == 400);
    FUZZ_CHECK(StoredName() == before);
    return 0;
  }
  const std::string& name = outcome.value();
  FUZZ_CHECK(name == trimmed);
  FUZZ_CHECK(StoredName() == name);
  FUZZ_CHECK(TextRules::IsUtf8(name) && !TextRules::HasHiddenControl(name) && TextRules::HasVisibleCharacter(name));
  const int length = TextRules::CharacterCount(name);
  FUZZ_CHECK(length >= kSettings.displayNameMinLength && length <= kSettings.displayNameMaxLength);
  const auto again = g_service->UpdateDisplayName(g_ticket, name);
  FUZZ_CHECK(again.ok() && again.value() == name);
  // Back to a known name, so the next input starts from the same state.
  FUZZ_CHECK(g_service->UpdateDisplayName(g_ticket, "Rosalind").ok());
  return 0;
}
