/*
 * Gives one test a private preferences file and a log sink for as long as the object lives. The
 * constructor opens the store and registers the sink, and the destructor undoes both before
 * deleting the folder.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "engine/io/Prefs.h"

namespace roundtest {

// A preferences store of its own in a fresh temporary folder, and a log capture, for one test.
class PrefsScope {
 public:
  PrefsScope() {
    std::random_device rd;
    // Two random numbers in the name make it unlikely that parallel runs share a folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("bingo-round-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(folder_);
    engine::Prefs::ResetStatics();
    engine::Prefs::Open((folder_ / "prefs.json").string());
    log = std::make_shared<engine::LogCapture>();
    engine::Debug::AddSink(log);
  }
  ~PrefsScope() {
    engine::Debug::RemoveSink(log);
    engine::Prefs::ResetStatics();
    std::error_code ec;
    // The error_code overload reports a failed delete through ec, so no filesystem_error leaves
    // the destructor.
    std::filesystem::remove_all(folder_, ec);
  }
  PrefsScope(const PrefsScope&) = delete;
  PrefsScope& operator=(const PrefsScope&) = delete;

  std::string Folder() const { return folder_.string(); }

  std::shared_ptr<engine::LogCapture> log;

 private:
  std::filesystem::path folder_;
};

}  // namespace roundtest
