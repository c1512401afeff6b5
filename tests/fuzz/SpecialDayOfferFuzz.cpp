// The special-day offer text the cloud announces ("live-Title-gems-powerups-price-more").
// Properties: its fields joined again give the text; what pack 200 grants is always a sane amount,
// the text's own when it gives one.
#include <algorithm>
#include <charconv>

#include "FuzzSupport.h"
#include "game/rewards/DailyBonus.h"
#include "game/rewards/Purchaser.h"

namespace {
// The field as a decimal number above 0 and within the most an offer gives; 0 otherwise.
int Amount(const std::string& field) {
  int value = 0;
  const char* end = field.data() + field.size();
  auto [ptr, ec] = std::from_chars(field.data(), end, value);
  if (ec != std::errc() || ptr != end || value <= 0 || value > game::Purchaser::kMostOfferAmount) return 0;
  return value;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  const auto fields = game::DailyBonus::SplitOffer(text);
  FUZZ_CHECK(!fields.empty());
  std::string joined;
  for (size_t i = 0; i < fields.size(); ++i) joined += (i ? "-" : "") + fields[i];
  FUZZ_CHECK(joined == text);

  const auto amounts = game::Purchaser::SpecialDayOfferAmounts(text);
  FUZZ_CHECK(amounts.gems > 0 && amounts.gems <= game::Purchaser::kMostOfferAmount);
  FUZZ_CHECK(amounts.powers > 0 && amounts.powers <= game::Purchaser::kMostOfferAmount);
  FUZZ_CHECK(amounts.live == text.starts_with("live"));
  if (amounts.live && fields.size() >= 6) {
    if (int gems = Amount(fields[2])) FUZZ_CHECK(amounts.gems == gems);
    if (int powers = Amount(fields[3])) FUZZ_CHECK(amounts.powers == powers);
  }
  return 0;
}
