/*
 * Plays sounds as a list of voices: at most one main voice, made by Play, and any number of
 * one-shots. Start hands a voice to the audio backend and enters the source in the engine's
 * playing list, which makes Step run every frame. Step keeps each voice's own clock, drops the
 * voices that have ended and sends pause, volume and pan to the backend. Because the clock is kept
 * here, a voice the backend does not output (id 0) still ends on time. Once no voice is left, Step
 * takes the source off the list.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource);
ENGINE_REGISTER_COMPONENT(AudioListener);
ENGINE_DEFINE_FIELDS(AudioSource) {
  fields.Add("clip", &AudioSource::SetClip)
      .Add("volume", &AudioSource::SetVolume)
      .Add("pitch", &AudioSource::SetPitch)
      .Add("loop", &AudioSource::loop_)
      .Add("mute", &AudioSource::mute_)
      .Add("playOnAwake", &AudioSource::playOnAwake_)
      .Add("spatialBlend", &AudioSource::SetSpatialBlend)
      .Add("minDistance", &AudioSource::SetMinDistance)
      .Add("maxDistance", &AudioSource::SetMaxDistance)
      .Add("dopplerLevel", &AudioSource::dopplerLevel_);
}

AudioSource::~AudioSource() {
  if (!voices_.empty()) StopAllVoices();
}

void AudioSource::SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }
// Never negative, so a voice's clock cannot run backwards; at 0 it stands still and the voice does
// not end.
void AudioSource::SetPitch(float p) { pitch_ = std::clamp(p, 0.0f, 3.0f); }
void AudioSource::SetSpatialBlend(float b) { spatialBlend_ = std::clamp(b, 0.0f, 1.0f); }
void AudioSource::SetMinDistance(float d) { minDistance_ = std::max(0.0f, d); }
void AudioSource::SetMaxDistance(float d) { maxDistance_ = std::max(0.0f, d); }

// The backend is not told here. Switched on, Step restarts the output as a loop when the clip
// reaches its end; switched off, Step stops the voice at the end of the current pass.
void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  for (auto& v : voices_)
    if (v.main) v.loop = loop;
}

void AudioSource::Start(Voice voice) {
  if (!isActiveAndEnabled()) {
    Log::Warning("Audio source on '{}' cannot play while it is disabled or inactive",
                 gameObject() ? gameObject()->name() : name());
    return;
  }
  // Volume and pan are worked out now, so the sound starts at the right level instead of waiting
  // for the next Step.
  voice.backendId = detail::CurrentAudioBackend().Play(voice.clip, EffectiveVolume(voice.scale), Pan(), voice.loop);
  voice.backendLoops = voice.loop;
  voices_.push_back(std::move(voice));
  detail::AddPlayingSource(this);
}

void AudioSource::Play() {
  // Walks backwards so that an erase does not shift entries still to be visited. One-shots are
  // left playing.
  for (size_t i = voices_.size(); i-- > 0;)
    if (voices_[i].main) {
      detail::CurrentAudioBackend().Stop(voices_[i].backendId);
      voices_.erase(voices_.begin() + static_cast<long>(i));
    }
  if (!clip_) return;
  Voice v;
  // The voice shares ownership of the clip, so a later SetClip neither cuts off nor changes what
  // is playing.
  v.clip = clip_;
  v.loop = loop_;
  v.main = true;
  Start(std::move(v));
}

// The voice is neither main nor looping, so time(), SetLoop and a later Play pass it by.
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) return;
  Voice v;
  v.clip = std::move(clip);
  v.scale = std::max(0.0f, volumeScale);
  Start(std::move(v));
}

// When the output is swapped or reset, this has to run while the old backend is still in place,
// since the voice ids belong to it.
void AudioSource::StopAllVoices() {
  for (auto& v : voices_) detail::CurrentAudioBackend().Stop(v.backendId);
  voices_.clear();
  detail::RemovePlayingSource(this);
}

void AudioSource::Stop() { StopAllVoices(); }

// Marks only the voices that exist now; one started afterwards plays normally.
void AudioSource::Pause() {
  for (auto& v : voices_) {
    v.paused = true;
    detail::CurrentAudioBackend().SetPaused(v.backendId, true);
  }
}

void AudioSource::UnPause() {
  for (auto& v : voices_) {
    v.paused = false;
    // Under a listener-wide pause the output stays paused, although the voice's own flag is
    // cleared.
    detail::CurrentAudioBackend().SetPaused(v.backendId, AudioListener::pause());
  }
}

bool AudioSource::isPlaying() const {
  return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.paused; });
}

float AudioSource::time() const {
  for (const auto& v : voices_)
    if (v.main) return v.elapsed;
  return 0;
}

// With volume 0.8, both other factors 1, minDistance 1 and a distance of 4, rolloff is 0.25; a
// spatialBlend of 0.5 then gives 0.8 × (0.5 + 0.5 × 0.25) = 0.5.
float AudioSource::EffectiveVolume(float volumeScale) const {
  if (mute_) return 0;
  float v = volume_ * volumeScale * AudioListener::volume();
  AudioListener* listener = AudioListener::current();
  if (spatialBlend_ <= 0 || !listener || !transform() || !listener->transform()) return v;
  float d = Vector3::Distance(transform()->position(), listener->transform()->position());
  float rolloff = 1;
  // The inner max keeps the far limit from falling below minDistance, so rolloff cannot exceed 1.
  if (d > minDistance_) rolloff = minDistance_ / std::min(d, std::max(maxDistance_, minDistance_));
  return v * ((1 - spatialBlend_) + spatialBlend_ * rolloff);
}

// Follows the offset along the world x axis. A source 3 to the right and 4 ahead is 5 away, so it
// pans 0.6 at full blend. Inside minDistance the divisor stays at minDistance, which eases the pan
// toward the centre as the source comes close.
float AudioSource::Pan() const {
  AudioListener* listener = AudioListener::current();
  if (spatialBlend_ <= 0 || !listener || !transform() || !listener->transform()) return 0;
  Vector3 delta = transform()->position() - listener->transform()->position();
  float d = delta.Magnitude();
  if (d <= 0) return 0;
  return spatialBlend_ * std::clamp(delta.x / std::max(minDistance_, d), -1.0f, 1.0f);
}

void AudioSource::Step(float unscaledDeltaTime) {
  auto& backend = detail::CurrentAudioBackend();
  bool paused = AudioListener::pause();
  for (size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    if (!v.paused && !paused) {
      v.elapsed += unscaledDeltaTime * pitch_;
      float length = v.clip ? v.clip->length() : 0;
      if (v.elapsed >= length) {
        // A clip without length ends even when looping, as the fmod below needs a length above
        // zero.
        if (!v.loop || length <= 0) {
          backend.Stop(v.backendId);
          voices_.erase(voices_.begin() + static_cast<long>(i));
          // The next voice has moved into slot i, so i must not advance; `v` is no longer valid
          // after the erase.
          continue;
        }
        // Keeps the overshoot so loops stay in time: 2.6 seconds into a 2.5 second clip goes on at
        // 0.1.
        v.elapsed = std::fmod(v.elapsed, length);
        // Looping turned on while it played: the output's copy ended, so start it again.
        if (!v.backendLoops) {
          backend.Stop(v.backendId);
          v.backendId = backend.Play(v.clip, EffectiveVolume(v.scale), Pan(), true);
          v.backendLoops = true;
        }
      }
    }
    // Most setters only store their value; this is where a change to volume, mute, distance or
    // position reaches a voice already playing.
    backend.SetPaused(v.backendId, v.paused || paused);
    backend.Set(v.backendId, EffectiveVolume(v.scale), Pan());
    ++i;
  }
  if (voices_.empty()) detail::RemovePlayingSource(this);
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

// Voices are dropped, not paused, so enabling the source again starts its clip from the beginning,
// and only with playOnAwake set.
void AudioSource::OnDisable() { StopAllVoices(); }

}  // namespace engine
