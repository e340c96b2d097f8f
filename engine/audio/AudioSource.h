#pragma once

#include <memory>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

// Plays clips at its object. Timing runs on real time (the time scale does not slow sounds): a clip that does
// not loop stops playing when its length has passed, whatever the backend. Deactivating or disabling it stops
// it; enabling it plays its clip when playOnAwake is set.
//
// Positional sound (spatialBlend 1): the volume falls off with the distance to the listener as minDistance / d
// beyond minDistance (held from maxDistance on) and pans toward the side the source is on; 0 is plain 2D sound,
// values between mix the two.
//
// In a template, the clip a clip file by key (see AudioClip), held while the source lives:
//   {"type": "AudioSource", "enabled": true, "fields": {"clip": {"$asset": "Sound/Click"}, "volume": 0.8,
//    "pitch": 1, "loop": false, "mute": false, "playOnAwake": true, "spatialBlend": 1, "minDistance": 1,
//    "maxDistance": 500, "dopplerLevel": 1}}
class AudioSource : public Behaviour {
  ENGINE_TYPE(AudioSource, Behaviour)
  ENGINE_FIELDS(AudioSource)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }


 public:
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
  float volume() const { return volume_; }
  void SetVolume(float v);
  float pitch() const { return pitch_; }
  void SetPitch(float p);
  bool loop() const { return loop_; }
  // Also applies to the clip playing now.
  void SetLoop(bool loop);
  bool mute() const { return mute_; }
  void SetMute(bool mute) { mute_ = mute; }
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend);
  float dopplerLevel() const { return dopplerLevel_; }
  void SetDopplerLevel(float level) { dopplerLevel_ = level; }
  float minDistance() const { return minDistance_; }
  void SetMinDistance(float d);
  float maxDistance() const { return maxDistance_; }
  void SetMaxDistance(float d);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // Plays the source's clip from its start (restarting it when it plays already); nothing without a clip.
  void Play();
  // Plays a clip once over whatever else plays, at volume × volumeScale; the source's own clip is left alone.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // The clip or any one-shot is playing (paused ones are not).
  bool isPlaying() const;
  // Playback position of the source's clip, in seconds.
  float time() const;

  // The volume actually sent out now (mute, listener volume and distance applied) and the pan (-1 left .. 1 right).
  float EffectiveVolume(float volumeScale = 1) const;
  float Pan() const;

  // The engine's step (internal).
  void Step(float unscaledDeltaTime);
  void StopAllVoices();  // internal: the output was reset

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    float elapsed = 0;
    float scale = 1;
    bool loop = false;
    bool main = false;
    bool paused = false;
    int backendId = 0;
    bool backendLoops = false;  // whether the output was told to loop it
  };
  void Start(Voice voice);

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  float spatialBlend_ = 0;
  float dopplerLevel_ = 1;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  bool playOnAwake_ = true;
  std::vector<Voice> voices_;
};

}  // namespace engine
