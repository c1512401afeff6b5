/*
 * Puts together WAV and Ogg files byte by byte in memory, with the header fields from which a
 * length can be worked out. The Put functions append little-endian numbers and bare text to a byte
 * vector, and the builders for each format are made from them. Folder then writes such bytes into
 * a temporary directory and returns the path for the code under test. Some settings of Wav
 * deliberately make files whose header is incomplete or untrue.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Builders for small sound files, so the audio tests need nothing on disk beforehand.
namespace soundfiles {

using Bytes = std::vector<unsigned char>;

inline void Put32(Bytes& b, uint32_t v) {
  // Lowest byte first: 8000 is 0x1F40 and becomes 40 1F 00 00.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
inline void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
inline void Put(Bytes& b, const char* text) {
  // Stops before the terminating zero, which must not end up in the file.
  for (; *text; ++text) b.push_back(static_cast<unsigned char>(*text));
}

struct Wav {
  int rate = 8000, channels = 1, bits = 16;
  // With the defaults above, one second takes 8000 * 1 * 2 = 16000 bytes, so this is one second of
  // sound.
  uint32_t dataBytes = 16000;
  int64_t declaredDataBytes = -1;  // what the header claims; -1 for the truth
  bool oddChunkFirst = false;      // an odd-sized chunk before the format, with its pad byte
  bool withFormat = true;

  Bytes Build() const {
    Bytes b;
    Put(b, "RIFF");
    Put32(b, 0);  // readers must not rely on the RIFF size
    Put(b, "WAVE");
    if (oddChunkFirst) {
      Put(b, "LIST");
      Put32(b, 3);
      Put(b, "abc");
      // The chunk size of 3 leaves out this byte. Chunks start at even offsets, so a reader has to
      // skip four bytes to find the next one.
      b.push_back(0);
    }
    if (withFormat) {
      Put(b, "fmt ");
      Put32(b, 16);
      Put16(b, 1);
      Put16(b, static_cast<uint16_t>(channels));
      Put32(b, static_cast<uint32_t>(rate));
      // Bytes per second, followed by bytes per sample frame: 16000 and 2 with the defaults.
      Put32(b, static_cast<uint32_t>(rate * channels * bits / 8));
      Put16(b, static_cast<uint16_t>(channels * bits / 8));
      Put16(b, static_cast<uint16_t>(bits));
    }
    Put(b, "data");
    Put32(b, declaredDataBytes < 0 ? dataBytes : static_cast<uint32_t>(declaredDataBytes));
    // The number of bytes written is the true one whatever the header claims, so a larger claim
    // gives a file that looks cut short.
    b.insert(b.end(), dataBytes, 0);
    return b;
  }
};

// Builds a page holding one whole packet. The type is 2 for the first page of a stream, 4 for the
// last and 0 between them.
inline Bytes OggPage(uint8_t type, int64_t granule, const Bytes& packet) {
  Bytes b;
  Put(b, "OggS");
  b.push_back(0);
  b.push_back(type);
  for (int i = 0; i < 8; ++i)
    b.push_back(static_cast<unsigned char>(static_cast<uint64_t>(granule) >> (8 * i)));
  Put32(b, 1);  // stream serial
  Put32(b, 0);  // page sequence
  Put32(b, 0);  // checksum (not checked by the length probe)
  b.push_back(1);
  // The packet length takes a single byte, and 255 would mean that the packet goes on, so packets
  // must be shorter than 255 bytes.
  b.push_back(static_cast<unsigned char>(packet.size()));
  b.insert(b.end(), packet.begin(), packet.end());
  return b;
}

// The granule counts samples, so the length is lastGranule / rate: 88200 at 44100 Hz is two
// seconds.
inline Bytes VorbisOgg(uint32_t rate, int64_t lastGranule) {
  Bytes id;
  id.push_back(1);
  Put(id, "vorbis");
  Put32(id, 0);
  id.push_back(2);
  Put32(id, rate);
  for (int i = 0; i < 14; ++i) id.push_back(0);
  Bytes file = OggPage(2, 0, id);
  Bytes audio(100, 7);
  // The middle page carries half the final position, so a reader that stops there reports half the
  // length.
  Bytes middle = OggPage(0, lastGranule / 2, audio), last = OggPage(4, lastGranule, audio);
  file.insert(file.end(), middle.begin(), middle.end());
  file.insert(file.end(), last.begin(), last.end());
  return file;
}

// Opus positions count at 48000 Hz whatever the input rate, and the pre-skip is taken off: with
// 312 skipped, a last granule of 48312 is one second.
inline Bytes OpusOgg(uint16_t preSkip, int64_t lastGranule) {
  Bytes head;
  Put(head, "OpusHead");
  head.push_back(1);
  head.push_back(2);
  Put16(head, preSkip);
  Put32(head, 44100);  // the input rate: informative only
  Put16(head, 0);
  head.push_back(0);
  Bytes file = OggPage(2, 0, head);
  Bytes last = OggPage(4, lastGranule, Bytes(50, 3));
  file.insert(file.end(), last.begin(), last.end());
  return file;
}

// A temporary folder removed with the object.
class Folder {
 public:
  Folder()
      : path_(std::filesystem::temp_directory_path() /
              ("bingo-sound-" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Write(const std::string& name, const Bytes& bytes) const {
    auto p = path_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is returned.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  // Creates nothing, so it can also name a file that does not exist.
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace soundfiles
