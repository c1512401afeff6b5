#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Binary record files for saves. Layout, little-endian:
//   magic "RCRD" | type u32 | format version u32 | payload length u64 | payload | CRC-32 of payload u32
// A file that is missing, of another type or version, cut short, padded, or whose checksum does
// not match reads as unreadable, and `error` says which of these it was.
class RecordFile {
 public:
  struct ReadResult {
    bool ok = false;
    bool missing = false;  // no file at all: normal before the first save, so not logged
    bool wrongType = false;  // a readable record file holding another kind of record
    std::string payload;
    std::string error;
  };

  static constexpr uint64_t kHeaderSize = 4 + 4 + 4 + 8;
  static constexpr uint64_t kTrailerSize = 4;

  // Replaces the file atomically (temporary file, sync, rename).
  static bool Write(const std::string& path, uint32_t type, uint32_t version, const std::string& payload);
  // Damaged files are logged as warnings; a missing file is not.
  static ReadResult Read(const std::string& path, uint32_t expectedType, uint32_t expectedVersion);
};

}  // namespace engine
