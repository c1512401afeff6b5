/*
 * Builds small sound files in memory, writes them to a test folder and checks what the probe
 * reports from their headers. A result separates a file that cannot be read, which carries a
 * problem text, from one that is readable but of unknown length.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioFileProbe.h"
#include "tests/platform/SoundFiles.h"

using engine::AudioFileProbe;
using namespace soundfiles;

// The length is the data size divided by the bytes per second. CD stereo gives 44100 x 2 channels
// x 2 bytes = 176400 per second, so 88200 bytes last 0.5 s.
TEST(AudioFileProbeTest, ReadsTheLengthOfWavFiles) {
  Wav oneSecond;
  Wav halfStereo;
  halfStereo.rate = 44100;
  halfStereo.channels = 2;
  halfStereo.dataBytes = 88200;
  Wav padded;
  padded.dataBytes = 4000;
  // RIFF chunks are padded to an even size. A reader that forgets the padding byte after an odd
  // chunk would look for the format one byte too early.
  padded.oddChunkFirst = true;
  Wav streamed;
  streamed.dataBytes = 8000;
  // The declared size is far larger than the file, so the length has to come from the 8000 bytes
  // that are present: 8000 / 16000 = 0.5 s.
  streamed.declaredDataBytes = 0xFFFFFFFF;
  Wav eightBit;
  eightBit.bits = 8;
  eightBit.rate = 11025;
  eightBit.dataBytes = 11025 * 3;

  struct Case {
    const char* name;
    Bytes file;
    double seconds;
  };
  const Case cases[] = {
      {"one second of 8 kHz mono", oneSecond.Build(), 1.0},
      {"half a second of CD stereo", halfStereo.Build(), 0.5},
      {"odd-sized chunk before the format", padded.Build(), 0.25},
      {"streamed size beyond the file", streamed.Build(), 0.5},
      {"8-bit", eightBit.Build(), 3.0},
  };
  Folder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = AudioFileProbe::Probe(folder.Write("clip.wav", c.file));
    EXPECT_TRUE(info.readable) << info.problem;
    EXPECT_TRUE(info.lengthKnown);
    EXPECT_NEAR(info.seconds, c.seconds, 1e-9);
  }
}

TEST(AudioFileProbeTest, RefusesFilesItCannotPlay) {
  Wav noFormat;
  noFormat.withFormat = false;
  // Long enough to get past the size check, so the refusal comes from the unknown signature. The
  // tiny file is the reverse, with a correct signature but nothing after it.
  Bytes notSound(64, 'x');
  Bytes tiny{'R', 'I', 'F', 'F'};
  struct Case {
    const char* name;
    Bytes file;
    const char* problem;
  };
  const Case cases[] = {
      {"no format chunk", noFormat.Build(), "data comes before its format"},
      {"not a sound file", notSound, "neither WAV nor Ogg"},
      {"cut short", tiny, "too short"},
  };
  Folder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = AudioFileProbe::Probe(folder.Write("bad.wav", c.file));
    EXPECT_FALSE(info.readable);
    EXPECT_NE(info.problem.find(c.problem), std::string::npos) << info.problem;
  }
  EXPECT_FALSE(AudioFileProbe::Probe(folder.Path("missing.wav")).readable);
}

TEST(AudioFileProbeTest, ReadsTheLengthOfOggStreamsFromTheirLastPage) {
  Folder folder;
  // The last page's position counts samples, so 44100 / 22050 = 2 s.
  auto vorbis = AudioFileProbe::Probe(folder.Write("a.ogg", VorbisOgg(22050, 44100)));
  EXPECT_TRUE(vorbis.readable);
  EXPECT_TRUE(vorbis.lengthKnown);
  EXPECT_DOUBLE_EQ(vorbis.seconds, 2.0);

  // Opus positions run at 48 kHz and include the samples skipped at the start, so (144312 - 312) /
  // 48000 = 3 s exactly.
  auto opus = AudioFileProbe::Probe(folder.Write("b.ogg", OpusOgg(312, 3 * 48000 + 312)));
  EXPECT_TRUE(opus.lengthKnown);
  EXPECT_DOUBLE_EQ(opus.seconds, 3.0);

  Bytes unknown = OggPage(2, 0, Bytes{'f', 'L', 'a', 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  auto other = AudioFileProbe::Probe(folder.Write("c.ogg", unknown));
  EXPECT_TRUE(other.readable);
  EXPECT_FALSE(other.lengthKnown);
}
