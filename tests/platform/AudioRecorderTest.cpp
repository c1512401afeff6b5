/*
 * Plays clips on the headless platform, where sound is bookkeeping against a virtual clock, and
 * checks which voices count as playing as that clock moves. Loading a file yields a clip id,
 * playing a clip yields a voice id, and the later calls take the voice id. Both kinds of id use -1
 * for failure. Tests move time by frames or by one large jump, so nothing waits in real time.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/SoundFiles.h"

using engine::HeadlessPlatform;

// Sound on the headless platform: half-second and one-second clips, frames of a tenth of a second.
class AudioRecorderTest : public ::testing::Test {
 protected:
  // The sink goes in first so that warnings from loading are captured too. Halving the sound data
  // to 8000 bytes gives 0.5 s at 16000 bytes per second, while the default Wav lasts one second.
  // The asserts stop a test from running with clips that failed to load.
  void SetUp() override {
    engine::Debug::AddSink(log);
    soundfiles::Wav half;
    half.dataBytes = 8000;
    halfPath = folder.Write("half.wav", half.Build());
    secondPath = folder.Write("second.wav", soundfiles::Wav{}.Build());
    half_ = platform.LoadClip(halfPath, &halfLength);
    second = platform.LoadClip(secondPath, nullptr);
    ASSERT_GE(half_, 0);
    ASSERT_GE(second, 0);
  }
  void TearDown() override { engine::Debug::RemoveSink(log); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) platform.NextFrame();
  }

  std::shared_ptr<engine::LogCapture> log = std::make_shared<engine::LogCapture>();
  soundfiles::Folder folder;
  // Declared after the log and the folder, so it is destroyed before them. The last argument is
  // the 0.1 s that each NextFrame adds.
  HeadlessPlatform platform{100, 100, 0.1};
  std::string halfPath, secondPath;
  int half_ = -1, second = -1;
  float halfLength = 0;
};

TEST_F(AudioRecorderTest, LoadingGivesTheLengthAndTheSameClipForTheSamePath) {
  EXPECT_FLOAT_EQ(halfLength, 0.5f);
  EXPECT_NE(half_, second);
  float again = 0;
  EXPECT_EQ(platform.LoadClip(halfPath, &again), half_);
  EXPECT_FLOAT_EQ(again, 0.5f);
}

// The clip is checked at 0.4 s and 0.6 s, on either side of its 0.5 s length. Checking at exactly
// 0.5 s would depend on how the tenths add up in floating point.
TEST_F(AudioRecorderTest, AClipStopsPlayingAfterItsLengthOfVirtualTime) {
  int voice = platform.PlayClip(half_, 0.8f, false);
  ASSERT_GE(voice, 0);
  EXPECT_TRUE(platform.IsVoicePlaying(voice));
  Frames(4);
  EXPECT_TRUE(platform.IsVoicePlaying(voice));
  Frames(2);
  EXPECT_FALSE(platform.IsVoicePlaying(voice));
}

// An hour is 7200 times the clip's length, so a voice that merely ran for its length would have
// ended long ago.
TEST_F(AudioRecorderTest, ALoopedClipPlaysUntilStopped) {
  int voice = platform.PlayClip(half_, 1, true);
  platform.AdvanceRealTime(3600);
  EXPECT_TRUE(platform.IsVoicePlaying(voice));
  platform.StopVoice(voice);
  EXPECT_FALSE(platform.IsVoicePlaying(voice));
}

TEST_F(AudioRecorderTest, StoppingEndsAShortClipEarly) {
  int voice = platform.PlayClip(second, 1, false);
  Frames(1);
  platform.StopVoice(voice);
  EXPECT_FALSE(platform.IsVoicePlaying(voice));
}

// The first voice has played 0.3 s when the pause begins, and the 120 s that pass while paused add
// nothing. After the resume it reaches 0.4 s and then 0.6 s, which ends it. The late voice starts
// from zero at the resume, so it is at 0.3 s by then and ends three frames later.
TEST_F(AudioRecorderTest, PausingHoldsEveryVoicesProgress) {
  int voice = platform.PlayClip(half_, 1, false);
  Frames(3);
  platform.SetPaused(true);
  EXPECT_TRUE(platform.AudioPaused());
  platform.AdvanceRealTime(60);
  // Started while paused: it waits for the resume too.
  int late = platform.PlayClip(half_, 1, false);
  platform.AdvanceRealTime(60);
  EXPECT_TRUE(platform.IsVoicePlaying(voice));
  EXPECT_TRUE(platform.IsVoicePlaying(late));
  platform.SetPaused(false);
  Frames(1);
  EXPECT_TRUE(platform.IsVoicePlaying(voice));
  Frames(2);  // 0.3 + 0.3 = 0.6 s played
  EXPECT_FALSE(platform.IsVoicePlaying(voice));
  EXPECT_TRUE(platform.IsVoicePlaying(late));
  Frames(3);
  EXPECT_FALSE(platform.IsVoicePlaying(late));
}

// Plays are listed in the order they were made, with the virtual start time: two frames of 0.1 s
// give 0.2. The recorded volume is the one after clamping, not the one passed in.
TEST_F(AudioRecorderTest, EveryPlayIsRecorded) {
  Frames(2);
  int a = platform.PlayClip(half_, 0.5f, false);
  int b = platform.PlayClip(second, 3.0f, true);
  const auto& plays = platform.Plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].voice, a);
  EXPECT_EQ(plays[0].path, halfPath);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
  EXPECT_FALSE(plays[0].loop);
  EXPECT_NEAR(plays[0].startTime, 0.2, 1e-9);
  EXPECT_EQ(plays[1].voice, b);
  EXPECT_EQ(plays[1].clip, second);
  EXPECT_FLOAT_EQ(plays[1].volume, 1.0f);  // volumes are clamped to 0..1
  EXPECT_TRUE(plays[1].loop);
}

TEST_F(AudioRecorderTest, VolumesAreKeptPerVoiceAndForTheMaster) {
  int voice = platform.PlayClip(second, 0.5f, false);
  platform.SetVoiceVolume(voice, 0.25f);
  EXPECT_FLOAT_EQ(platform.VoiceVolume(voice), 0.25f);
  platform.SetVoiceVolume(voice, -2);
  EXPECT_FLOAT_EQ(platform.VoiceVolume(voice), 0.0f);
  // An unknown voice reports -1, which lies outside the 0 to 1 range and so cannot be confused
  // with a silent voice.
  EXPECT_FLOAT_EQ(platform.VoiceVolume(12345), -1.0f);
  platform.SetMasterVolume(0.3f);
  EXPECT_FLOAT_EQ(platform.MasterVolume(), 0.3f);
  platform.SetMasterVolume(7);
  EXPECT_FLOAT_EQ(platform.MasterVolume(), 1.0f);
}

// The voices are looped so that none ends by itself and frees a place. Once kVoices are in use, a
// further play returns -1 and does not cut off an older sound.
TEST_F(AudioRecorderTest, VoicesRunOutAndAnOldVoiceIdNeverReachesANewSound) {
  std::vector<int> voices;
  for (int i = 0; i < engine::AudioRecorder::kVoices; ++i)
    voices.push_back(platform.PlayClip(half_, 1, true));
  for (int v : voices) ASSERT_GE(v, 0);
  EXPECT_EQ(platform.PlayClip(half_, 1, false), -1);

  platform.StopVoice(voices[0]);
  int fresh = platform.PlayClip(second, 1, false);
  ASSERT_GE(fresh, 0);
  // The new sound takes the freed place but gets a different id. If ids were reused, code still
  // holding the old one could stop or query a sound it never started.
  EXPECT_NE(fresh, voices[0]);
  platform.StopVoice(voices[0]);  // stale: must leave the new sound alone
  EXPECT_TRUE(platform.IsVoicePlaying(fresh));
  EXPECT_FALSE(platform.IsVoicePlaying(voices[0]));
}

// Failures come back as -1, and a voice id of -1 can be passed on to the query and stop calls
// without effect. Refused plays must not enter the record, hence the empty list at the end.
TEST_F(AudioRecorderTest, BadClipsAndIdsAreRefusedWithAWarning) {
  float length = 99;
  EXPECT_EQ(platform.LoadClip(folder.Path("missing.wav"), &length), -1);
  EXPECT_TRUE(log->Contains("cannot load " + folder.Path("missing.wav")));
  EXPECT_EQ(platform.LoadClip(folder.Write("noise.wav", soundfiles::Bytes(100, 'z')), nullptr), -1);
  EXPECT_EQ(platform.PlayClip(-1, 1, false), -1);
  EXPECT_EQ(platform.PlayClip(999, 1, false), -1);
  EXPECT_TRUE(log->Contains("unknown clip 999"));
  EXPECT_FALSE(platform.IsVoicePlaying(-1));
  platform.StopVoice(-1);
  EXPECT_TRUE(platform.Plays().empty());
}

TEST_F(AudioRecorderTest, OggOfUnknownLengthCountsAsOneSecond) {
  auto bytes = soundfiles::OggPage(2, 0, soundfiles::Bytes(30, 0));
  float length = 0;
  int clip = platform.LoadClip(folder.Write("odd.ogg", bytes), &length);
  ASSERT_GE(clip, 0);
  EXPECT_FLOAT_EQ(length, engine::AudioRecorder::kUnknownLengthSeconds);
  EXPECT_TRUE(log->Contains("is unknown"));
  float vorbisLength = 0;
  EXPECT_GE(platform.LoadClip(folder.Write("v.ogg", soundfiles::VorbisOgg(44100, 44100 * 2)), &vorbisLength),
            0);
  EXPECT_FLOAT_EQ(vorbisLength, 2.0f);
}
