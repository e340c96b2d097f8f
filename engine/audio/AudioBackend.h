#pragma once

// The audio output behind AudioSettings. Internal to engine/audio.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/base/Signal.h"

namespace engine {
class AudioSource;
}

namespace engine::detail {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  virtual bool Open(const AudioConfiguration& configuration) = 0;
  virtual void Close() = 0;
  // A voice id, or 0 when nothing is sent out (a silent clip); the caller keeps the timing either way.
  virtual int Play(const std::shared_ptr<AudioClip>& clip, float volume, float pan, bool loop) = 0;
  virtual void Set(int voice, float volume, float pan) = 0;
  virtual void SetPaused(int voice, bool paused) = 0;
  virtual void Stop(int voice) = 0;
};

std::unique_ptr<AudioBackend> MakeNullAudioBackend();
std::unique_ptr<AudioBackend> MakeSdlMixerBackend();

AudioBackend& CurrentAudioBackend();

// Per engine: the sources with something playing (stepped each frame), the listener settings and the event.
void AddPlayingSource(AudioSource* source);
void RemovePlayingSource(AudioSource* source);
float ListenerVolume();
void SetListenerVolume(float volume);
bool ListenerPaused();
void SetListenerPaused(bool paused);

}  // namespace engine::detail
