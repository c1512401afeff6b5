#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The layers point down only: the engine and the platforms know nothing of the game, so a store,
// a renderer or a sign-in provider can be written against the engine alone.
TEST(LayeringTest, TheEngineAndThePlatformsIncludeNothingOfTheGame) {
  const fs::path source = fs::path(BINGO_ASSET_DIR).parent_path();
  int files = 0;
  for (const char* layer : {"engine", "platform"}) {
    for (const auto& entry : fs::recursive_directory_iterator(source / layer)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        EXPECT_EQ(line.find("#include \"game/"), std::string::npos)
            << fs::relative(entry.path(), source).string() << ":" << n << ": " << line;
    }
  }
  EXPECT_GT(files, 50) << "the source tree was found";
}

}  // namespace
