#include <gtest/gtest.h>

#include "cloud/core/Base64Url.h"

namespace cloud {
namespace {

TEST(Base64UrlTest, EachByteStringHasOneText) {
  struct Case {
    const char* text;
    const char* bytes;  // nullptr: refused
  };
  const Case cases[] = {
      {"", ""},
      {"QQ", "A"},
      {"QUI", "AB"},
      {"QUJD", "ABC"},
      {"QQ==", "A"},  // padding is tolerated
      {"-_8", "\xfb\xff"},
      // Bits beyond the last byte must be zero, or "QR" and "QQ" would both be "A".
      {"QR", nullptr},
      {"QUJ", nullptr},
      {"Q", nullptr},
      {"QQ$", nullptr},
      {"a+b/", nullptr},
  };
  for (const auto& c : cases) {
    const auto decoded = Base64Url::Decode(c.text);
    if (!c.bytes) {
      EXPECT_FALSE(decoded.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(decoded.has_value()) << c.text;
    EXPECT_EQ(*decoded, c.bytes) << c.text;
  }
}

}  // namespace
}  // namespace cloud
