/*
 * Frames a payload between a fixed 20-byte header and a 4-byte checksum, and takes that frame
 * apart again on reading. Write appends the fields in the order whose offsets Read has written in
 * as 4, 8 and 12, so the two must change together. Read checks from the front, and each check
 * makes the next access valid. No state is kept between calls, and file access goes through
 * AtomicFile.
 */
#include "engine/io/RecordFile.h"

#include <cstring>

#include "engine/core/Debug.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Crc32.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'R', 'C', 'R', 'D'};

// Shifting makes the bytes independent of the host's byte order: 0x0102 as uint32_t becomes 02 01
// 00 00.
template <class T>
void PutLittleEndian(std::string& out, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The caller must already know that offset + sizeof(T) lies within `in`; nothing is checked here.
template <class T>
T GetLittleEndian(const std::string& in, size_t offset) {
  T value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    // Going through unsigned char stops a byte such as 0xFF from sign-extending over the higher
    // bytes.
    value |= static_cast<T>(static_cast<unsigned char>(in[offset + i])) << (8 * i);
  }
  return value;
}

RecordFile::ReadResult Unreadable(const std::string& path, const std::string& reason) {
  RecordFile::ReadResult result;
  result.error = "Record file is unreadable: " + path + ": " + reason;
  Debug::LogWarning(result.error);
  return result;
}

}  // namespace

bool RecordFile::Write(const std::string& path, uint32_t type, uint32_t version, const std::string& payload) {
  std::string bytes;
  bytes.reserve(kHeaderSize + payload.size() + kTrailerSize);
  bytes.append(kMagic, sizeof(kMagic));
  PutLittleEndian<uint32_t>(bytes, type);
  PutLittleEndian<uint32_t>(bytes, version);
  PutLittleEndian<uint64_t>(bytes, payload.size());
  bytes += payload;
  // The checksum covers the payload alone; Read tests the header fields against expected values
  // and the file size.
  PutLittleEndian<uint32_t>(bytes, Crc32::Compute(payload));
  return AtomicFile::Write(path, bytes);
}

RecordFile::ReadResult RecordFile::Read(const std::string& path, uint32_t expectedType,
                                        uint32_t expectedVersion) {
  auto bytes = AtomicFile::Read(path);
  if (!bytes) {
    // Built here because Unreadable would log a warning.
    ReadResult result;
    result.missing = true;
    result.error = "Record file is unreadable: " + path + ": missing file";
    return result;
  }
  const std::string& data = *bytes;
  if (data.size() < kHeaderSize) {
    return Unreadable(path, "truncated header (" + std::to_string(data.size()) + " bytes)");
  }
  if (std::memcmp(data.data(), kMagic, sizeof(kMagic)) != 0)
    return Unreadable(path, "wrong magic, not a record file");
  const auto type = GetLittleEndian<uint32_t>(data, 4);
  if (type != expectedType) {
    auto r = Unreadable(path, "wrong record type " + std::to_string(type) + ", expected " + std::to_string(expectedType));
    r.wrongType = true;
    return r;
  }
  const auto version = GetLittleEndian<uint32_t>(data, 8);
  if (version != expectedVersion) {
    return Unreadable(path, "wrong format version " + std::to_string(version) + ", expected " +
                                std::to_string(expectedVersion));
  }
  // Compare before any arithmetic on the stored length: a damaged one can be near 2^64.
  const auto length = GetLittleEndian<uint64_t>(data, 12);
  const uint64_t body = data.size() - kHeaderSize;
  // The first test keeps the unsigned subtraction from wrapping when fewer than 4 bytes follow the
  // header. In a 30-byte file body is 10, leaving 6 for the payload, so a length of 7 is refused
  // here and 5 just below.
  if (body < kTrailerSize || length > body - kTrailerSize) {
    return Unreadable(path, "truncated: payload length " + std::to_string(length) + " but only " +
                                std::to_string(data.size()) + " bytes in the file");
  }
  if (length != body - kTrailerSize) {
    return Unreadable(path, "payload length " + std::to_string(length) + " does not match the file size " +
                                std::to_string(data.size()));
  }
  std::string payload = data.substr(kHeaderSize, length);
  // The length now matches exactly, so these four bytes are the last in the file.
  const auto stored = GetLittleEndian<uint32_t>(data, kHeaderSize + length);
  if (stored != Crc32::Compute(payload)) return Unreadable(path, "wrong checksum");
  ReadResult result;
  result.ok = true;
  result.payload = std::move(payload);
  return result;
}

}  // namespace engine
