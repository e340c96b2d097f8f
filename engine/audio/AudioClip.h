#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {

// A sound. It knows its length (what playback timing needs, whatever the backend) and, for the audio backend,
// the encoded bytes of its file (WAV, OGG, ...). A clip without bytes plays silently for its length.
// A clip file by key: {"type": "AudioClip", "fields": {"length": 1.5}} (also "frequency", "channels").
class AudioClip : public Object {
  ENGINE_TYPE(AudioClip, Object)
  ENGINE_FIELDS(AudioClip)

 public:
  AudioClip() = default;
  AudioClip(std::string name, float lengthSeconds, int frequency = 44100, int channels = 2);

  // A clip from a WAV file's bytes, its length read from the header; null (and a warning) when the bytes are
  // not a PCM WAV file.
  static std::shared_ptr<AudioClip> FromWav(std::string name, std::vector<uint8_t> bytes);
  // A clip of another format; its length comes with it (the loader reads it from the data it has).
  static std::shared_ptr<AudioClip> FromEncoded(std::string name, std::vector<uint8_t> bytes, float lengthSeconds);

  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  int samples() const { return static_cast<int>(static_cast<double>(length_) * frequency_); }
  const std::vector<uint8_t>& data() const { return data_; }

 private:
  void ClampAfterLoad();

  float length_ = 0;
  int frequency_ = 44100;
  int channels_ = 2;
  std::vector<uint8_t> data_;
};

}  // namespace engine
