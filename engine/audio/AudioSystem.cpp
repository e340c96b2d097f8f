/*
 * Owns the audio output and steps the sources that are playing. The output and its configuration
 * last for the whole process, while the playing list, listener volume, listener pause and change
 * event belong to the running engine and are reached through State(). Each Render phase steps
 * every listed source with unscaled time. Before AudioSettings replaces or reopens the output it
 * stops all sources, because their voice ids mean something only to the backend that issued them.
 * The active listeners are kept in a process-wide list of their own.
 */
#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/time/Time.h"

namespace engine {

namespace detail {

namespace {

// Accepts every call and returns voice id 0, so sources run on their own clocks with nothing sent
// out.
class NullAudioBackend final : public AudioBackend {
 public:
  const char* name() const override { return "null"; }
  bool Open(const AudioConfiguration&) override { return true; }
  void Close() override {}
  int Play(const std::shared_ptr<AudioClip>&, float, float, bool) override { return 0; }
  void Set(int, float, float) override {}
  void SetPaused(int, bool) override {}
  void Stop(int) override {}
};

// Starts on the null backend, and each replacement is a ready backend, so CurrentAudioBackend can
// dereference it without a test.
struct Output {
  std::unique_ptr<AudioBackend> backend = MakeNullAudioBackend();
  AudioConfiguration configuration;
};

Output& Out() {
  static Output out;
  return out;
}

// What lives with one engine: it is kept inside that engine's phase hook, so it goes with it.
struct EngineAudio {
  // Not owned. A slot may be null while `stepping` is set.
  std::vector<AudioSource*> playing;
  bool stepping = false;
  float listenerVolume = 1;
  bool listenerPaused = false;
  Signal<bool> configurationChanged;

  void Step() {
    stepping = true;
    float dt = Time::unscaledDeltaTime();
    // The count is fixed up front, so a source added during the loop waits for the next frame.
    // Indexing is needed because such an addition can reallocate the vector.
    size_t n = playing.size();
    for (size_t i = 0; i < n; ++i)
      if (AudioSource* s = playing[i]) s->Step(dt);
    stepping = false;
    std::erase(playing, nullptr);
  }
};

// The phase hook holds the only lasting strong reference, so the state goes when the engine drops
// its hooks. Both tests are needed: a new engine could sit at the old one's address, but then the
// weak pointer has expired. With no engine, values go into a spare state and do not carry over to
// an engine started later.
EngineAudio& State() {
  static std::weak_ptr<EngineAudio> bound;
  static Engine* boundEngine = nullptr;
  static EngineAudio none;  // no engine: nothing is stepped
  Engine* engine = Engine::Current();
  if (!engine) return none;
  if (auto s = bound.lock(); s && boundEngine == engine) return *s;
  auto s = std::make_shared<EngineAudio>();
  engine->AddPhaseHook(Phase::Render, [s] { s->Step(); });
  bound = s;
  boundEngine = engine;
  return *s;
}

void StopEverySource() {
  auto& st = State();
  // A copy, because StopAllVoices takes each source out of the list being walked.
  auto copy = st.playing;
  for (AudioSource* s : copy)
    if (s) s->StopAllVoices();
}

}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

AudioBackend& CurrentAudioBackend() { return *Out().backend; }

void AddPlayingSource(AudioSource* source) {
  auto& st = State();
  // A source is listed once however many voices it has; listed twice, its clocks would run at
  // double speed.
  if (std::find(st.playing.begin(), st.playing.end(), source) == st.playing.end()) st.playing.push_back(source);
}

void RemovePlayingSource(AudioSource* source) {
  auto& st = State();
  auto it = std::find(st.playing.begin(), st.playing.end(), source);
  if (it == st.playing.end()) return;
  // Erasing during a step would shift the rest: with A, B, C listed and A removed at index 0, B
  // would move into slot 0 and be skipped. The slot is cleared instead and swept after the loop.
  if (st.stepping)
    *it = nullptr;
  else
    st.playing.erase(it);
}

float ListenerVolume() { return State().listenerVolume; }
void SetListenerVolume(float volume) { State().listenerVolume = std::clamp(volume, 0.0f, 1.0f); }
bool ListenerPaused() { return State().listenerPaused; }
void SetListenerPaused(bool paused) { State().listenerPaused = paused; }

}  // namespace detail

bool AudioSettings::UseSdlMixer() {
  auto mixer = detail::MakeSdlMixerBackend();
  auto& out = detail::Out();
  // The new output is opened before the old one is touched, so on failure whatever is playing
  // carries on.
  if (!mixer || !mixer->Open(out.configuration)) {
    Log::Info("Audio: no output device; sound stays off");
    return false;
  }
  detail::StopEverySource();
  out.backend->Close();
  out.backend = std::move(mixer);
  return true;
}

void AudioSettings::UseNullBackend() {
  auto& out = detail::Out();
  detail::StopEverySource();
  out.backend->Close();
  out.backend = detail::MakeNullAudioBackend();
}

const char* AudioSettings::backendName() { return detail::Out().backend->name(); }

AudioConfiguration AudioSettings::GetConfiguration() { return detail::Out().configuration; }

// Values are clamped first, so a sampleRate of 4000 is opened, and reported by GetConfiguration,
// as 8000.
bool AudioSettings::Reset(const AudioConfiguration& configuration) {
  auto& out = detail::Out();
  AudioConfiguration c = configuration;
  c.sampleRate = std::clamp(c.sampleRate, 8000, 192000);
  c.dspBufferSize = std::clamp(c.dspBufferSize, 16, 16384);
  c.speakerChannels = std::clamp(c.speakerChannels, 1, 8);
  detail::StopEverySource();
  // The same backend object is closed and opened again, so the sources have to be stopped before
  // this point.
  out.backend->Close();
  bool ok = out.backend->Open(c);
  if (!ok) {
    Log::Warning("Audio: the output did not reopen ({}); sound is off", out.backend->name());
    out.backend = detail::MakeNullAudioBackend();
    out.backend->Open(c);
  }
  // Stored even when the reopen failed, so a later UseSdlMixer tries this configuration.
  out.configuration = c;
  NotifyConfigurationChanged(false);
  return ok;
}

// The signal belongs to the engine current at the call, so handlers have to be added again for a
// new engine.
Signal<bool>& AudioSettings::OnAudioConfigurationChanged() { return detail::State().configurationChanged; }

void AudioSettings::NotifyConfigurationChanged(bool deviceWasChanged) {
  // State() is looked up inside the posted call, so the calling thread touches none of it, and the
  // event goes to the engine current when the call runs.
  MainThreadDispatcher::Post([deviceWasChanged] { detail::State().configurationChanged.Emit(deviceWasChanged); });
}

// --- Listener ---

namespace {
// In order of enabling, the first being the one heard from. When it is disabled the next takes
// over, and enabling it again puts it at the back.
std::vector<AudioListener*>& Listeners() {
  static std::vector<AudioListener*> list;
  return list;
}
}  // namespace

AudioListener* AudioListener::current() { return Listeners().empty() ? nullptr : Listeners().front(); }
float AudioListener::volume() { return detail::ListenerVolume(); }
void AudioListener::SetVolume(float v) { detail::SetListenerVolume(v); }
bool AudioListener::pause() { return detail::ListenerPaused(); }
void AudioListener::SetPause(bool paused) { detail::SetListenerPaused(paused); }
void AudioListener::OnEnable() { Listeners().push_back(this); }
void AudioListener::OnDisable() { std::erase(Listeners(), this); }

}  // namespace engine
