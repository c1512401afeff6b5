/*
 * Covers the device id that is kept in a file, the requests Device passes to its handlers, and the
 * choice and creation of the data folder. Device holds its state in statics, so the fixture resets
 * it around each test and a reset also stands in for a program restart. Log output is captured and
 * compared, because a log line is the visible result of a damaged id file or of a request without
 * a handler. The data folder tests set environment variables and put the old ones back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Device.h"

using engine::Device;
using iotest::TempFolder;

namespace {

// regex_match has to cover the whole string, so extra characters, upper case letters or a trailing
// newline make it fail.
bool LooksLikeAnId(const std::string& id) { return std::regex_match(id, std::regex("[0-9a-f]{32}")); }

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Device::ResetStatics();
    engine::Debug::AddSink(log);
    idFile = folder.File("device-id");
  }
  void TearDown() override {
    engine::Debug::RemoveSink(log);
    Device::ResetStatics();
  }
  // The reset forgets the id held in memory while the file stays on disk, so the returned id shows
  // what was really stored. The reset also forgets the folder, which is why it is set again.
  std::string IdAfterRestart() {
    Device::ResetStatics();
    Device::SetDataFolder(folder.Path());
    return Device::deviceUniqueIdentifier();
  }

  // The test framework builds a new fixture for each test, so every test starts with its own
  // folder.
  TempFolder folder;
  std::string idFile;
  std::shared_ptr<engine::LogCapture> log = std::make_shared<engine::LogCapture>();
};

TEST_F(DeviceTest, TheIdIsMadeOnceAndKeptAcrossRestarts) {
  Device::SetDataFolder(folder.Path());
  const std::string id = Device::deviceUniqueIdentifier();
  EXPECT_TRUE(LooksLikeAnId(id)) << id;
  EXPECT_EQ(Device::deviceUniqueIdentifier(), id);
  EXPECT_EQ(TempFolder::ReadBytes(idFile), id + "\n");
  EXPECT_EQ(IdAfterRestart(), id);
  EXPECT_EQ(IdAfterRestart(), id);
  // Creating the first id in an empty folder is normal and must not log anything.
  EXPECT_TRUE(log->Entries().empty());

  // Another data folder is another installation.
  TempFolder other;
  // There is no reset in between, so the id already in memory must not be handed out for the new
  // folder.
  Device::SetDataFolder(other.Path());
  const std::string otherId = Device::deviceUniqueIdentifier();
  EXPECT_TRUE(LooksLikeAnId(otherId));
  EXPECT_NE(otherId, id);
}

TEST_F(DeviceTest, AnIdWrittenByHandWithSpacesAroundIsKept) {
  TempFolder::WriteBytes(idFile, "  0123456789abcdef0123456789abcdef \r\n");
  EXPECT_EQ(IdAfterRestart(), "0123456789abcdef0123456789abcdef");
  EXPECT_TRUE(log->Entries().empty());
}

TEST_F(DeviceTest, ADamagedIdFileGetsAFreshIdWrittenAndLogged) {
  // Whitespace is tolerated around an id but not inside it. The last row passes its length because
  // the text starts with a zero byte, at which a plain C string would end.
  const std::string cases[] = {
      "",
      "not an id",
      "0123456789abcdef0123456789abcde",    // one short
      "0123456789abcdef0123456789abcdef0",  // one long
      "0123456789abcdef0123456789abcdeg",
      "0123456789abcdef 0123456789abcdef",
      std::string("\0\xff\x01", 3),
  };
  for (const auto& damaged : cases) {
    SCOPED_TRACE(damaged);
    TempFolder::WriteBytes(idFile, damaged);
    // Without this the count below would include the lines logged for earlier rows, as the file
    // path is the same.
    log->Clear();
    const std::string id = IdAfterRestart();
    EXPECT_TRUE(LooksLikeAnId(id)) << id;
    EXPECT_EQ(log->Count("Device id file is damaged: " + idFile), 1);
    EXPECT_EQ(TempFolder::ReadBytes(idFile), id + "\n");
    // A second restart proves that the replacement was stored and is accepted, so the damage is
    // repaired once and not on each start.
    EXPECT_EQ(IdAfterRestart(), id);
  }
}

TEST_F(DeviceTest, WithoutADataFolderTheIdLastsForThisRunOnly) {
  const std::string id = Device::deviceUniqueIdentifier();
  EXPECT_TRUE(LooksLikeAnId(id));
  EXPECT_EQ(Device::deviceUniqueIdentifier(), id);
  EXPECT_TRUE(log->Contains("no data folder set"));
  Device::ResetStatics();
  // Nothing was written to disk, so after a reset there is no old id to find and a new one is
  // made.
  EXPECT_NE(Device::deviceUniqueIdentifier(), id);
}

TEST_F(DeviceTest, RequestsGoToTheHandlersOrAreLogged) {
  Device::SetBusyIndicator(true);
  Device::SetBusyIndicator(false);
  Device::OpenURL("https://example.test/privacy");
  Device::Share("I won at bingo");
  Device::Quit();
  // No handlers are set at this point, so each request ends as one log line, in call order.
  EXPECT_EQ(log->Lines(), (std::vector<std::string>{
                              "Device: busy indicator shown",
                              "Device: busy indicator hidden",
                              "Device: would open https://example.test/privacy",
                              "Device: would share \"I won at bingo\"",
                              "Device: quit requested",
                          }));

  std::vector<std::string> seen;
  engine::DeviceHandlers handlers;
  // The handlers capture seen by reference, so Device must let go of them before this test's
  // locals disappear.
  handlers.setBusyIndicator = [&](bool shown) { seen.push_back(shown ? "busy" : "idle"); };
  handlers.openURL = [&](const std::string& url) {
    seen.push_back("open " + url);
    return true;
  };
  handlers.quit = [&] { seen.push_back("quit"); };
  // share left empty: it keeps the logging default
  Device::SetHandlers(handlers);
  // Clearing the log lets the later comparison show that a request with its own handler no longer
  // logs.
  log->Clear();
  Device::SetBusyIndicator(true);
  Device::OpenURL("u");
  Device::Share("s");
  Device::Quit();
  EXPECT_EQ(seen, (std::vector<std::string>{"busy", "open u", "quit"}));
  EXPECT_EQ(log->Lines(), (std::vector<std::string>{"Device: would share \"s\""}));

  Device::ResetStatics();
  Device::Quit();
  // After the reset Quit no longer reaches the old handler, so the list stays at the three earlier
  // entries.
  EXPECT_EQ(seen.size(), 3u);
}

// Runs with the environment the test sets and puts the old one back.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* v = std::getenv(name);
      // The text is copied because the pointer from getenv may stop being valid once the variable
      // is changed.
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) Set(name, value);
  }
  // No value unsets the variable, while an empty string sets it to empty. The table below has a
  // row for each, since the code under test might treat them differently.
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataFolderTest, DefaultFollowsXdgThenHome) {
  struct Case {
    std::optional<std::string> xdg, home;
    std::string expected;
  };
  // An XDG path counts only when it is absolute; unset, empty and relative ones fall through to
  // the home folder. With neither variable the result is a relative path, which depends on the
  // working directory.
  const Case cases[] = {
      {"/xdg/data", "/home/ann", "/xdg/data/bingo"},
      {std::nullopt, "/home/ann", "/home/ann/.local/share/bingo"},
      {"", "/home/ann", "/home/ann/.local/share/bingo"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/bingo"},
      {std::nullopt, std::nullopt, "bingo-data"},
  };
  for (const auto& c : cases) {
    Set("XDG_DATA_HOME", c.xdg);
    Set("HOME", c.home);
    EXPECT_EQ(engine::DataFolder::Default(), c.expected) << c.xdg.value_or("(unset)");
  }
}

TEST(DataFolderEnsureTest, CreatesNestedFoldersAndReportsWhatItCannot) {
  auto log = std::make_shared<engine::LogCapture>();
  engine::Debug::AddSink(log);
  TempFolder folder;
  const std::string nested = folder.File("a/b/c");
  EXPECT_TRUE(engine::DataFolder::Ensure(nested));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  // Repeating the call on an existing folder succeeds, so callers need not check for it first.
  EXPECT_TRUE(engine::DataFolder::Ensure(nested));

  const std::string blocker = folder.File("file");
  TempFolder::WriteBytes(blocker, "x");
  // A regular file can neither hold a subfolder nor be taken for a folder itself.
  EXPECT_FALSE(engine::DataFolder::Ensure(blocker + "/sub"));
  EXPECT_FALSE(engine::DataFolder::Ensure(blocker));
  EXPECT_FALSE(engine::DataFolder::Ensure(""));
  engine::Debug::RemoveSink(log);
  // Three calls are refused but two matching lines are expected, so one refusal does not log this
  // text.
  EXPECT_EQ(log->Count("DataFolder: cannot create"), 2);
}

}  // namespace
