/*
 * Exercises sound playback by stepping frames of a fixed length and reading back the state of
 * sources, clips and settings. Play or PlayOneShot starts a sound, steps move its clock, and
 * isPlaying, time, EffectiveVolume and Pan report the outcome. The listener's volume, pause and
 * position feed into what a source reports. A small WAV writer supplies input for the header
 * tests, and the settings tests cover change events, resets and the switch between the null
 * backend and SDL2_mixer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// A PCM WAV file of silence.
std::vector<uint8_t> Wav(int rate, int channels, int bits, int frames) {
  // WAV numbers are little-endian, so they are written lowest byte first, whatever the byte order
  // of the machine.
  auto u32 = [](std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  };
  auto u16 = [](std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
  };
  uint32_t dataSize = static_cast<uint32_t>(frames * channels * bits / 8);
  std::vector<uint8_t> v;
  for (char c : std::string("RIFF")) v.push_back(static_cast<uint8_t>(c));
  // The RIFF size leaves out the first 8 bytes of the file: 44 header bytes less 8 is 36, plus the
  // samples.
  u32(v, 36 + dataSize);
  for (char c : std::string("WAVEfmt ")) v.push_back(static_cast<uint8_t>(c));
  // Size of the PCM fmt chunk, followed by the format tag 1 for PCM. It sits at bytes 16 to 19,
  // which the test with a falsified header overwrites.
  u32(v, 16);
  u16(v, 1);
  u16(v, static_cast<uint16_t>(channels));
  u32(v, static_cast<uint32_t>(rate));
  u32(v, static_cast<uint32_t>(rate * channels * bits / 8));
  u16(v, static_cast<uint16_t>(channels * bits / 8));
  u16(v, static_cast<uint16_t>(bits));
  for (char c : std::string("data")) v.push_back(static_cast<uint8_t>(c));
  u32(v, dataSize);
  v.resize(v.size() + dataSize, 0);
  return v;
}

class AudioTest : public ::testing::Test {
 protected:
  // 1/64 has an exact binary form, so adding up frames brings no rounding error and clip lengths
  // convert to whole frames: 0.25 s is 16.
  HeadlessHost host{1.0 / 64.0};
  AudioSource* MakeSource(const char* name = "sound entity") {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    return s;
  }
};

}  // namespace

TEST_F(AudioTest, ASourcePlaysForItsClipsLengthInRealTime) {
  AudioSource* s = MakeSource();
  auto clip = std::make_shared<AudioClip>("coin", 0.25f);
  s->SetClip(clip);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  Time::SetTimeScale(0);  // sound does not follow the time scale
  // The clip lasts 16 frames: still playing at 15, over at 16.
  host.Step(15);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 15.0f / 64);
  host.Step(1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->clip(), clip);

  s->SetLoop(true);
  s->Play();
  // Forty frames are two laps of 16 plus 8, so the clock reads 8 / 64; it wraps at the end of the
  // clip.
  host.Step(40);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 8.0f / 64);
  s->SetLoop(false);  // ends with the lap it is in
  // Frame 8 of the lap plus 7 is 15, still inside it; the next 10 go past 16.
  host.Step(7);
  EXPECT_TRUE(s->isPlaying());
  host.Step(10);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, OneShotsLeaveTheClipAloneAndCountAsPlaying) {
  AudioSource* s = MakeSource();
  auto music = std::make_shared<AudioClip>("bgm", 10);
  auto blip = std::make_shared<AudioClip>("btn", 0.125f);
  s->SetClip(music);
  s->PlayOneShot(blip, 0.5f);
  EXPECT_EQ(s->clip(), music);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0) << "the source's own clip is not playing";
  // The blip lasts 8 frames, so 9 are past its end. The 10 s clip was set but not started, so it
  // does not keep the source playing.
  host.Step(9);
  EXPECT_FALSE(s->isPlaying());
  s->PlayOneShot(blip);
  s->PlayOneShot(std::make_shared<AudioClip>("long", 1));
  host.Step(9);
  EXPECT_TRUE(s->isPlaying()) << "the longer one still plays";
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  s->PlayOneShot(nullptr);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, MutePauseAndTheListenersVolume) {
  AudioSource* s = MakeSource();
  s->SetClip(std::make_shared<AudioClip>("loop", 1));
  s->SetVolume(0.8f);
  s->Play();
  s->SetMute(true);
  EXPECT_TRUE(s->isPlaying()) << "muted sounds still play";
  EXPECT_EQ(s->EffectiveVolume(), 0);
  s->SetMute(false);
  AudioListener::SetVolume(0.5f);
  // The factors multiply: 0.8 x 0.5 = 0.4, and the argument below scales that once more to 0.2.
  EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.4f);
  EXPECT_FLOAT_EQ(s->EffectiveVolume(0.5f), 0.2f);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  // Half a second passes under this pause and again under the listener's. Neither may move the
  // clock, so the last 32 frames alone account for the final 0.5.
  host.Step(32);
  s->UnPause();
  EXPECT_FLOAT_EQ(s->time(), 0);
  AudioListener::SetPause(true);
  host.Step(32);
  EXPECT_FLOAT_EQ(s->time(), 0);
  AudioListener::SetPause(false);
  host.Step(32);
  EXPECT_FLOAT_EQ(s->time(), 0.5f);
}

TEST_F(AudioTest, PositionalSoundFollowsTheListener) {
  auto* ear = GameObject::Create("camera");
  ear->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::current(), ear->GetComponent<AudioListener>());
  AudioSource* s = MakeSource("cat");
  s->transform()->SetPosition({10, 0, 0});
  s->SetSpatialBlend(1);
  s->SetDopplerLevel(0);
  // Volume falls as 1 / distance: 10 units away gives 0.1, while half a unit away it is capped at
  // 1. Pan is 1 with the source to the listener's right and -1 to its left.
  EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.1f);
  EXPECT_FLOAT_EQ(s->Pan(), 1);
  ear->transform()->SetPosition({10, 0.5f, 0});  // the listener moved next to it
  EXPECT_FLOAT_EQ(s->EffectiveVolume(), 1);
  ear->transform()->SetPosition({20, 0, 0});
  EXPECT_FLOAT_EQ(s->Pan(), -1);
  s->SetSpatialBlend(0.5f);
  // The blend mixes flat and positional volume: 0.5 x 1 + 0.5 x 0.1 = 0.55.
  EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.55f);
  s->SetSpatialBlend(0);
  EXPECT_FLOAT_EQ(s->EffectiveVolume(), 1);
  EXPECT_EQ(s->Pan(), 0);
  s->SetSpatialBlend(1);
  s->SetMaxDistance(5);
  ear->transform()->SetPosition({110, 0, 0});
  // The distance is 100 but counts as 5, so the volume is 1 / 5 and not 1 / 100.
  EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.2f) << "held from the max distance on";
}

TEST_F(AudioTest, InactiveSourcesDoNotPlayAndDeactivationStops) {
  AudioSource* s = MakeSource();
  s->SetClip(std::make_shared<AudioClip>("x", 5));
  s->SetEnabled(false);
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  s->SetEnabled(true);
  s->Play();
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->SetPlayOnAwake(true);
  s->gameObject()->SetActive(true);
  EXPECT_TRUE(s->isPlaying()) << "plays on enable";
  // Destroyed while its sound is playing; the frames that follow must cope with the source being
  // gone.
  Destroy(s->gameObject());
  host.Step(2);
}

TEST(AudioClipTest, WavHeadersGiveTheLength) {
  auto clip = AudioClip::FromWav("tone", Wav(22050, 1, 16, 11025));
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->samples(), 11025);
  auto stereo = AudioClip::FromWav("st", Wav(44100, 2, 16, 44100));
  ASSERT_TRUE(stereo);
  // Length counts frames, not single channel values: 44100 stereo frames at 44100 Hz last 1 s.
  EXPECT_FLOAT_EQ(stereo->length(), 1);

  // Faulty files are refused, also with sizes that point past the end.
  EXPECT_FALSE(AudioClip::FromWav("empty", {}));
  std::vector<uint8_t> junk(64, 7);
  EXPECT_FALSE(AudioClip::FromWav("junk", junk));
  auto truncated = Wav(22050, 1, 16, 11025);
  // Cuts into the sample data while the header still promises 22050 bytes; 60 less the 44 header
  // bytes leaves 16.
  truncated.resize(60);
  auto t = AudioClip::FromWav("cut", truncated);
  ASSERT_TRUE(t) << "a cut-off data chunk counts what is there";
  EXPECT_NEAR(t->length(), 8.0 / 22050, 1e-6);  // 16 bytes of 16-bit mono
  auto lying = Wav(22050, 1, 16, 10);
  lying[16] = 0xFF, lying[17] = 0xFF, lying[18] = 0xFF, lying[19] = 0x7F;  // fmt chunk size way too big
  EXPECT_FALSE(AudioClip::FromWav("lying", lying));
  auto enc = AudioClip::FromEncoded("music", {1, 2, 3}, 12.5f);
  EXPECT_FLOAT_EQ(enc->length(), 12.5f);
}

TEST_F(AudioTest, ConfigurationChangesReachTheMainThreadAndResetStopsSounds) {
  std::vector<bool> seen;
  AudioSettings::OnAudioConfigurationChanged().Connect([&](bool changed) { seen.push_back(changed); });
  AudioSource* s = MakeSource();
  s->SetClip(std::make_shared<AudioClip>("bgm", 60));
  s->Play();
  AudioSettings::NotifyConfigurationChanged(true);
  EXPECT_TRUE(seen.empty()) << "delivered with the next frame";
  host.Step();
  EXPECT_EQ(seen, (std::vector<bool>{true}));
  AudioConfiguration c = AudioSettings::GetConfiguration();
  c.dspBufferSize = 64;
  EXPECT_TRUE(AudioSettings::Reset(c));
  EXPECT_EQ(AudioSettings::GetConfiguration().dspBufferSize, 64);
  EXPECT_FALSE(s->isPlaying()) << "a reset stops what was playing";
  host.Step();
  // The values tell the two causes apart: true came from the notification above, false from the
  // Reset.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  AudioSettings::Reset(AudioConfiguration{});
}

TEST(AudioHandlers, GoWithTheirEngine) {
  int calls = 0;
  {
    HeadlessHost host;
    // The event is reached through a static function, but its handlers belong to the engine, so
    // notifying under the next engine must not call this lambda.
    AudioSettings::OnAudioConfigurationChanged().Connect([&](bool) { ++calls; });
  }
  HeadlessHost next;
  AudioSettings::NotifyConfigurationChanged(true);
  next.Step();
  EXPECT_EQ(calls, 0);
}

TEST_F(AudioTest, SdlMixerBackendWhenADeviceExists) {
  // Set before the mixer backend is asked for. SDL's dummy driver needs no hardware, and a driver
  // already named in the environment is kept.
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_STREQ(AudioSettings::backendName(), "null");
  if (!AudioSettings::UseSdlMixer()) GTEST_SKIP() << "no audio device here";
  EXPECT_STREQ(AudioSettings::backendName(), "SDL2_mixer");
  AudioSource* s = MakeSource();
  auto clip = AudioClip::FromWav("tone", Wav(22050, 1, 16, 2205));  // 0.1 s
  ASSERT_TRUE(clip);
  s->SetClip(clip);
  s->Play();
  s->PlayOneShot(clip, 0.5f);
  s->PlayOneShot(AudioClip::FromEncoded("bad", {1, 2, 3}, 0.05f));  // undecodable: silent, timed all the same
  EXPECT_TRUE(s->isPlaying());
  // At 0.1 s the clip lasts 6.4 frames: still playing after 4, over after 8.
  host.Step(4);
  EXPECT_TRUE(s->isPlaying());
  host.Step(4);
  EXPECT_FALSE(s->isPlaying());
  s->SetLoop(true);
  s->Play();
  host.Step(10);
  EXPECT_TRUE(s->isPlaying());
  AudioConfiguration c;
  c.dspBufferSize = 64;
  // A reset keeps the backend in use; going back to the null one takes its own call.
  EXPECT_TRUE(AudioSettings::Reset(c));
  EXPECT_STREQ(AudioSettings::backendName(), "SDL2_mixer");
  AudioSettings::UseNullBackend();
  EXPECT_STREQ(AudioSettings::backendName(), "null");
  AudioSettings::Reset(AudioConfiguration{});
}
