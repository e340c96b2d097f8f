#pragma once

#include "engine/base/Signal.h"

namespace engine {

struct AudioConfiguration {
  int sampleRate = 44100;
  int dspBufferSize = 1024;  // samples per mixing block
  int speakerChannels = 2;
  bool operator==(const AudioConfiguration&) const = default;
};

// The audio output. Headless, and until asked otherwise, sound goes to a null backend: sources keep their
// exact timing and nothing is heard. UseSdlMixer switches to SDL2_mixer when an output device exists.
class AudioSettings {
 public:
  // Opens SDL2_mixer on the first output device; false (the null backend stays) when there is no device or it
  // cannot be opened.
  static bool UseSdlMixer();
  static void UseNullBackend();
  static const char* backendName();

  static AudioConfiguration GetConfiguration();
  // Reopens the output with this configuration. Every playing sound stops (sources must be played again), and
  // the configuration-changed event follows with deviceWasChanged = false. False when the output cannot
  // reopen (the null backend then takes over).
  static bool Reset(const AudioConfiguration& configuration);

  // Raised on the main thread at the start of a frame after the output changed: true when the output device
  // changed (the platform layer reports that through NotifyConfigurationChanged), false after a Reset.
  // Handlers live as long as the engine that was running when they were added.
  static Signal<bool>& OnAudioConfigurationChanged();
  // Safe from any thread.
  static void NotifyConfigurationChanged(bool deviceWasChanged);
};

}  // namespace engine
