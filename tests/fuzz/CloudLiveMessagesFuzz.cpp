// What a live room's connection is sent: the messages of either side, as JSON texts.
// Properties: a text is read or refused with a reason, never both and never neither; one that is
// read writes back to a text that reads again to the very same text (nothing is half read or
// changed on the way), within the size a message may have.
#include "FuzzSupport.h"
#include "cloud/core/CloudLog.h"
#include "cloud/live/LiveMessageCodec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  cloud::CloudLog::Silence();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  const auto decoded = cloud::LiveMessageCodec::Decode(text);
  FUZZ_CHECK(decoded.message.has_value() != !decoded.error.empty());
  if (!decoded.message) return 0;
  FUZZ_CHECK(size <= cloud::LiveMessageCodec::kMaxBytes);
  const std::string written = cloud::LiveMessageCodec::Encode(*decoded.message);
  const auto again = cloud::LiveMessageCodec::Decode(written);
  FUZZ_CHECK(again.message.has_value());
  FUZZ_CHECK(again.message->index() == decoded.message->index());
  FUZZ_CHECK(cloud::LiveMessageCodec::Encode(*again.message) == written);
  return 0;
}
