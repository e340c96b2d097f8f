#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {

// The sound file of a clip file, read (and checked to be a PCM WAV file) as the clip loads.
struct AudioClipFile {
  DataFile file;
  std::vector<uint8_t> bytes;
  float length = 0;
  int frequency = 44100;
  int channels = 2;
};

// A sound. It knows its length (what playback timing needs, whatever the backend) and, for the audio backend,
// the encoded bytes of its file (WAV, OGG, ...). A clip without bytes plays silently for its length.
//
// Loaded by key as a data asset (LoadAsync<AudioClip>, or an AudioSource's "clip" field), from a WAV file inside
// the data folder, or as a silent clip of a given length when no file is named:
//   {"type": "AudioClip", "fields": {"file": "Sound/Click.wav"}}
//   {"type": "AudioClip", "fields": {"length": 2.5, "frequency": 44100, "channels": 2}}
// A file that is missing or not a PCM WAV file fails the load; with a file, its header gives the length.
class AudioClip : public DataAsset {
  ENGINE_TYPE(AudioClip, DataAsset)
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
  // The file it was loaded from, inside the data folder; empty for a silent or code-made clip.
  const std::string& file() const { return file_; }

  // Reads the format of WAV bytes; false and `why` when they are not a PCM WAV file.
  static bool ReadWavHeader(const std::vector<uint8_t>& bytes, float& length, int& frequency, int& channels,
                            std::string& why);

 private:
  void SetFile(AudioClipFile file) {
    pendingFile_ = std::move(file);
    fromFile_ = true;
  }
  void SetLengthField(float seconds) { length_ = seconds > 0 ? seconds : 0; }
  void SetFrequencyField(int frequency) { frequency_ = frequency > 0 ? frequency : 44100; }
  void SetChannelsField(int channels) { channels_ = channels > 0 ? channels : 2; }
  void AfterFields();
  bool fromFile_ = false;
  AudioClipFile pendingFile_;  // as the file's fields give it, until they are all in
  std::string file_;
  float length_ = 0;
  int frequency_ = 44100;
  int channels_ = 2;
  std::vector<uint8_t> data_;
};

}  // namespace engine
