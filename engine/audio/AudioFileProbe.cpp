/*
 * Works out whether a sound file is readable and how long it plays, without decoding any sound.
 * Probe picks a parser from the first twelve bytes: the WAV one walks the chunks and divides data
 * bytes by byte rate, the Ogg one takes the sample rate from the first packet and the length from
 * the last page. Problems come back as text in Info.
 */
#include "engine/audio/AudioFileProbe.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {
namespace {

uint32_t Le32(const unsigned char* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int64_t Le64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<int64_t>(v);
}

bool ReadAt(std::ifstream& in, std::streamoff offset, unsigned char* out, std::size_t n) {
  // A short read leaves the stream's fail bit set, and seekg does nothing until it is cleared.
  in.clear();
  in.seekg(offset);
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
  return static_cast<std::size_t>(in.gcount()) == n;
}

AudioFileProbe::Info Fail(std::string why) {
  AudioFileProbe::Info info;
  info.problem = std::move(why);
  return info;
}

AudioFileProbe::Info ProbeWav(std::ifstream& in, std::streamoff fileSize) {
  uint32_t byteRate = 0;
  bool haveFormat = false;
  // The first chunk follows the 12 bytes of "RIFF", size and "WAVE".
  std::streamoff offset = 12;
  unsigned char header[8];
  while (offset + 8 <= fileSize && ReadAt(in, offset, header, 8)) {
    uint32_t size = Le32(header + 4);
    std::streamoff body = offset + 8;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !ReadAt(in, body, fmt, 16)) return Fail("its format chunk is too short");
      uint16_t channels = Le16(fmt + 2), blockAlign = Le16(fmt + 12);
      uint32_t rate = Le32(fmt + 4);
      byteRate = Le32(fmt + 8);
      // Rebuilt when the header leaves it zero: 44100 frames of 4 bytes give 176400, so 352800
      // data bytes last 2 seconds.
      if (byteRate == 0) byteRate = rate * blockAlign;
      if (channels == 0 || rate == 0 || byteRate == 0) return Fail("its format chunk describes no sound");
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      if (!haveFormat) return Fail("its data comes before its format");
      // Writers that stream set the size to the maximum; what the file holds is what plays.
      std::streamoff bytes = std::min<std::streamoff>(size, fileSize - body);
      AudioFileProbe::Info info;
      info.readable = info.lengthKnown = true;
      info.seconds = static_cast<double>(bytes) / byteRate;
      return info;
    }
    // A 5-byte chunk at offset 12 has its body at 20, so the next header is at 20 + 5 + 1 = 26.
    offset = body + size + (size & 1);  // chunks are padded to an even length
  }
  return Fail(haveFormat ? "it has no data chunk" : "it has no format chunk");
}

AudioFileProbe::Info ProbeOgg(std::ifstream& in, std::streamoff fileSize) {
  AudioFileProbe::Info info;
  info.readable = true;  // the mixer decodes it; only the length may be a guess
  unsigned char page[27 + 255];
  // The second read depends on the first, which fills page[26], the length of the segment table.
  // Being one byte it is at most 255, so the table fits the buffer.
  if (!ReadAt(in, 0, page, 27) || !ReadAt(in, 27, page + 27, page[26])) {
    info.problem = "its first page is cut short";
    return info;
  }
  unsigned char packet[19];
  if (!ReadAt(in, 27 + page[26], packet, sizeof packet)) {
    info.problem = "its first packet is cut short";
    return info;
  }
  double rate = 0, preSkip = 0;
  if (packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0) {
    rate = Le32(packet + 12);
  } else if (std::memcmp(packet, "OpusHead", 8) == 0) {
    rate = 48000;  // Opus positions always count 48 kHz samples
    preSkip = Le16(packet + 10);
  } else {
    info.problem = "it is neither Vorbis nor Opus";
    return info;
  }
  // The last page's position is the stream's length in samples.
  constexpr std::streamoff kTail = 65536;
  std::streamoff start = std::max<std::streamoff>(0, fileSize - kTail);
  std::vector<unsigned char> tail(static_cast<std::size_t>(fileSize - start));
  if (rate <= 0 || !ReadAt(in, start, tail.data(), tail.size())) {
    info.problem = "its header or end cannot be read";
    return info;
  }
  // Searches backwards so that the last page is met first. The decrement runs before the body, so
  // `i` begins at size - 14, where the position field (bytes 6 to 13) still ends inside the
  // buffer. A tail under 14 bytes skips the loop.
  for (std::size_t i = tail.size() >= 14 ? tail.size() - 13 : 0; i-- > 0;) {
    if (std::memcmp(&tail[i], "OggS", 4) != 0) continue;
    int64_t granule = Le64(&tail[i + 6]);
    // A position of -1 marks a page on which no packet ends, so the search goes on to an earlier
    // one.
    if (granule < 0) continue;
    info.lengthKnown = true;
    // An Opus position of 96312 with a pre-skip of 312 gives 96000 / 48000 = 2 seconds.
    info.seconds = std::max(0.0, (static_cast<double>(granule) - preSkip) / rate);
    return info;
  }
  info.problem = "its last page has no position";
  return info;
}

}  // namespace

AudioFileProbe::Info AudioFileProbe::Probe(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("it cannot be opened");
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  unsigned char magic[12];
  // A failed tellg gives -1, which this size check also turns away.
  if (size < 12 || !ReadAt(in, 0, magic, 12)) return Fail("it is too short for a sound file");
  if (std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) return ProbeWav(in, size);
  if (std::memcmp(magic, "OggS", 4) == 0) return ProbeOgg(in, size);
  return Fail("it is neither WAV nor Ogg");
}

}  // namespace engine
