// The date-time text reader: every stored time and the cloud's time answer go through it.
// Property: what it accepts, written and read again, is the same moment; what it writes it reads.
#include "FuzzSupport.h"
#include "engine/io/DateTimeText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  for (auto kind : {engine::DateTimeKind::Unspecified, engine::DateTimeKind::Utc}) {
    const auto read = engine::DateTimeText::Read(text, kind);
    if (!read) continue;
    const std::string written = engine::DateTimeText::Write(*read);
    const auto again = engine::DateTimeText::Read(written, kind);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(engine::DateTimeText::Write(*again) == written);
    // Only fractions of a second may be lost on the way.
    FUZZ_CHECK(read->UnixMicros() / 1'000'000 == again->UnixMicros() / 1'000'000 ||
               (read->UnixMicros() < 0 && read->UnixMicros() % 1'000'000 != 0));
  }
  return 0;
}
