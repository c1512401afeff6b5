// Binary record files (the save file's container).
// Property: a file it accepts is exactly what writing its payload gives; a refused one says why.
#include "FuzzSupport.h"
#include "engine/io/RecordFile.h"

namespace {
constexpr uint32_t kType = 0x59425031;  // the seeds carry this type and version
constexpr uint32_t kVersion = 1;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = fuzz::Text(data, size);
  const std::string path = fuzz::Scratch() + "/record.dat";
  const std::string copy = fuzz::Scratch() + "/again.dat";
  fuzz::WriteFile(path, input);
  const auto read = engine::RecordFile::Read(path, kType, kVersion);
  if (!read.ok) {
    FUZZ_CHECK(!read.error.empty());
    FUZZ_CHECK(read.payload.empty());
    return 0;
  }
  FUZZ_CHECK(engine::RecordFile::Write(copy, kType, kVersion, read.payload));
  FUZZ_CHECK(fuzz::ReadFile(copy) == input);
  return 0;
}
