/*
 * Builds audio clips from clip-file fields or from raw sound bytes, and works out the length of a
 * WAV file from its header. For a clip loaded by key, the field reader loads and checks the sound
 * file, SetFile parks the result, and AfterFields moves it into the clip. Clips made in code go
 * through FromWav, which uses the same header check, or through FromEncoded, which takes the
 * length from its caller. The bytes stay encoded; no samples are decoded here.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER_DATA_ASSET(AudioClip);

namespace {
// Little-endian whatever the host's byte order; the caller makes sure four bytes are there. The
// top byte is widened first, because a value of 128 or more shifted left by 24 does not fit a
// signed int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

// The sound file is read while the clip's fields are, so that a missing or broken file fails the load.
template <>
struct FieldTraits<AudioClipFile> {
  static bool Read(const FieldValue& v, AudioClipFile& out, FieldContext& c) {
    if (!detail::ReadValue(v, out.file, c)) return false;
    if (out.file.empty()) {
      c.Error("a clip's file cannot be empty (leave it out for a silent clip)");
      return false;
    }
    // A checking pass ends here without touching the disk, so a missing or malformed sound file is
    // reported only by a real load.
    if (c.checking()) return true;
    std::string path = AssetStore::PathOfFile(out.file.path);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      c.Error("no sound file " + path);
      return false;
    }
    out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::string why;
    if (!AudioClip::ReadWavHeader(out.bytes, out.length, out.frequency, out.channels, why)) {
      c.Error(path + ": " + why);
      return false;
    }
    return true;
  }
};

ENGINE_DEFINE_FIELDS(AudioClip) {
  fields.Add("file", &AudioClip::SetFile)
      .Add("length", &AudioClip::SetLengthField)
      .Add("frequency", &AudioClip::SetFrequencyField)
      .Add("channels", &AudioClip::SetChannelsField)
      .AfterLoad(&AudioClip::AfterFields);
}

// Unusable arguments are raised to the lowest usable value (a frequency of 0 becomes 1), whereas
// the frequency and channel field setters fall back to the defaults.
AudioClip::AudioClip(std::string name, float lengthSeconds, int frequency, int channels)
    : length_(std::max(0.0f, lengthSeconds)), frequency_(std::max(1, frequency)), channels_(std::max(1, channels)) {
  SetName(std::move(name));
}

// Applied last, so the file's header wins over length, frequency and channels fields in whatever
// order they were written. Without a file, the values from those fields stand.
void AudioClip::AfterFields() {
  if (!fromFile_) return;
  fromFile_ = false;
  file_ = std::move(pendingFile_.file.path);
  data_ = std::move(pendingFile_.bytes);
  length_ = pendingFile_.length;
  frequency_ = pendingFile_.frequency;
  channels_ = pendingFile_.channels;
  pendingFile_ = {};
}

bool AudioClip::ReadWavHeader(const std::vector<uint8_t>& bytes, float& length, int& frequency, int& channels,
                              std::string& why) {
  const size_t n = bytes.size();
  const uint8_t* b = bytes.data();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    why = "not a WAV file";
    return false;
  }
  uint16_t chans = 0, bits = 0, format = 0;
  uint32_t rate = 0, dataSize = 0;
  bool haveFmt = false, haveData = false;
  // Walk the chunks; sizes are checked against what is there, so a truncated or lying file cannot overrun.
  for (size_t at = 12; at + 8 <= n;) {
    uint32_t size = U32(b + at + 4);
    size_t body = at + 8;
    size_t avail = n - body;
    if (std::memcmp(b + at, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
      format = U16(b + body);
      chans = U16(b + body + 2);
      rate = U32(b + body + 4);
      bits = U16(b + body + 14);
      haveFmt = true;
    } else if (std::memcmp(b + at, "data", 4) == 0) {
      // A chunk that claims more than is left counts only what is there: 1000 claimed with 600
      // left gives 600.
      dataSize = static_cast<uint32_t>(std::min<size_t>(size, avail));
      haveData = true;
    }
    // Tested after the chunk is read, so a cut-off last data chunk still counts, and before the
    // step forward, which would land past the end.
    if (size > avail) break;
    // Chunks are padded to an even size: a body of 5 bytes moves `at` on by 8 + 5 + 1 = 14.
    at = body + size + (size & 1);
  }
  // Refusing zero channels, a zero rate and fewer than 8 bits also keeps the divisions below from
  // dividing by zero.
  if (!haveFmt || !haveData || (format != 1 && format != 3) || chans == 0 || rate == 0 || bits < 8 ||
      rate > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
    why = "not a PCM WAV file this engine reads";
    return false;
  }
  // Two channels of 16 bits make 4 bytes a frame, so 176400 bytes are 44100 frames, or one second
  // at 44100 Hz.
  double frames = static_cast<double>(dataSize) / (chans * (bits / 8));
  length = static_cast<float>(frames / rate);
  frequency = static_cast<int>(rate);
  channels = chans;
  return true;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::vector<uint8_t> bytes) {
  float length = 0;
  int frequency = 0, channels = 0;
  std::string why;
  // The header has to be read before `bytes` is moved into the clip.
  if (!ReadWavHeader(bytes, length, frequency, channels, why)) {
    Log::Warning("Audio clip '{}' is {}", name, why);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>(std::move(name), length, frequency, channels);
  clip->data_ = std::move(bytes);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromEncoded(std::string name, std::vector<uint8_t> bytes, float lengthSeconds) {
  // Frequency and channels keep the constructor's defaults here; they are not read from the bytes.
  auto clip = std::make_shared<AudioClip>(std::move(name), lengthSeconds);
  clip->data_ = std::move(bytes);
  return clip;
}

}  // namespace engine
