#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>

#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER_DATA_ASSET(AudioClip);
ENGINE_DEFINE_FIELDS(AudioClip) {
  fields.Add("length", &AudioClip::length_)
      .Add("frequency", &AudioClip::frequency_)
      .Add("channels", &AudioClip::channels_)
      .AfterLoad(&AudioClip::ClampAfterLoad);
}

void AudioClip::ClampAfterLoad() {
  length_ = std::max(0.0f, length_);
  frequency_ = std::max(1, frequency_);
  channels_ = std::max(1, channels_);
}

AudioClip::AudioClip(std::string name, float lengthSeconds, int frequency, int channels)
    : Object(std::move(name)),
      length_(std::max(0.0f, lengthSeconds)),
      frequency_(std::max(1, frequency)),
      channels_(std::max(1, channels)) {}

namespace {
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::vector<uint8_t> bytes) {
  const size_t n = bytes.size();
  const uint8_t* b = bytes.data();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    Log::Warning("Audio clip '{}' is not a WAV file", name);
    return nullptr;
  }
  uint16_t channels = 0, bits = 0, format = 0;
  uint32_t rate = 0, dataSize = 0;
  bool haveFmt = false, haveData = false;
  // Walk the chunks; sizes are checked against what is there, so a truncated or lying file cannot overrun.
  for (size_t at = 12; at + 8 <= n;) {
    uint32_t size = U32(b + at + 4);
    size_t body = at + 8;
    size_t avail = n - body;
    if (std::memcmp(b + at, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
      format = U16(b + body);
      channels = U16(b + body + 2);
      rate = U32(b + body + 4);
      bits = U16(b + body + 14);
      haveFmt = true;
    } else if (std::memcmp(b + at, "data", 4) == 0) {
      dataSize = static_cast<uint32_t>(std::min<size_t>(size, avail));
      haveData = true;
    }
    if (size > avail) break;
    at = body + size + (size & 1);
  }
  if (!haveFmt || !haveData || (format != 1 && format != 3) || channels == 0 || rate == 0 || bits < 8) {
    Log::Warning("Audio clip '{}' is not a PCM WAV file this engine reads", name);
    return nullptr;
  }
  double frames = static_cast<double>(dataSize) / (channels * (bits / 8));
  auto clip =
      std::make_shared<AudioClip>(std::move(name), static_cast<float>(frames / rate), static_cast<int>(rate), channels);
  clip->data_ = std::move(bytes);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromEncoded(std::string name, std::vector<uint8_t> bytes, float lengthSeconds) {
  auto clip = std::make_shared<AudioClip>(std::move(name), lengthSeconds);
  clip->data_ = std::move(bytes);
  return clip;
}

}  // namespace engine
