/*
 * Checks which links UrlOpener accepts, asking IsOpenableUrl directly, and that Open turns down a
 * refused link with a log message, caught by a temporary sink.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "platform/sdl/UrlOpener.h"

using engine::UrlOpener;

TEST(UrlOpenerTest, OnlyWebAndMailLinksAreOpenable) {
  struct Case {
    const char* url;
    bool openable;
  };
  const Case cases[] = {
      {"http://example.org", true},
      {"https://example.org/privacy?lang=en#top", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"mailto:support@example.org?subject=Bingo", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=game", false},
      {"ftp://example.org", false},
      {"", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"mailto:", false},
      {"example.org", false},
      {" https://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {"-https://example.org", false},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlOpener::IsOpenableUrl(c.url), c.openable) << '"' << c.url << '"';
}

TEST(UrlOpenerTest, RefusedLinksAreLoggedAndNotOpened) {
  auto log = std::make_shared<engine::LogCapture>();
  engine::Debug::AddSink(log);
  EXPECT_FALSE(UrlOpener::Open("file:///etc/passwd"));
  // The test still holds the capture through its shared pointer, so the messages can be read after
  // removal.
  engine::Debug::RemoveSink(log);
  EXPECT_TRUE(log->Contains("Refused to open a link that is not http, https or mailto: file:///etc/passwd"));
}
