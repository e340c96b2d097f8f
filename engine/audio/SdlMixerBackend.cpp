// The SDL2_mixer output; the only file that sees SDL_mixer.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"

namespace engine::detail {

namespace {

// Plays clips on SDL_mixer channels and hands the caller integer voices as handles. Open must
// succeed before Play gives a voice; Play gets decoded sound from ChunkFor, takes a channel and
// records the pairing both ways in voices_ and owners_. Set, SetPaused and Stop look the voice up
// through Channel, which checks the two against each other, so a stale voice is ignored. Close
// drops sounds and pairings, and Open may follow again.
class SdlMixerBackend final : public AudioBackend {
 public:
  ~SdlMixerBackend() override { Close(); }
  const char* name() const override { return "SDL2_mixer"; }

  bool Open(const AudioConfiguration& c) override {
    if (open_) return true;
    if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO)) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info("Audio: SDL audio did not start: {}", SDL_GetError());
        return false;
      }
      // Remembers that this object started the subsystem, so that Quit leaves alone one that was
      // already running.
      ownsSubsystem_ = true;
    }
    // Without an output device there is nothing to open (and trying makes some drivers print noise).
    if (SDL_GetNumAudioDevices(0) <= 0) {
      Log::Info("Audio: no output device on the '{}' driver",
                SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
      // Runs after the log line, because SDL names no current driver once the subsystem is down.
      Quit();
      return false;
    }
    if (Mix_OpenAudio(c.sampleRate, MIX_DEFAULT_FORMAT, c.speakerChannels, c.dspBufferSize) != 0) {
      Log::Info("Audio: the output did not open: {}", Mix_GetError());
      Quit();
      return false;
    }
    Mix_AllocateChannels(32);
    owners_.assign(32, 0);
    open_ = true;
    Log::Info("Audio: SDL2_mixer on the '{}' driver", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return true;
  }

  void Close() override {
    if (!open_) return;
    // Channels stop before their chunks are freed, and the chunks go before the mixer closes.
    // lastVoice_ keeps counting, so a voice from before Close does not match one given out after a
    // new Open.
    Mix_HaltChannel(-1);
    for (auto& [id, entry] : chunks_) Mix_FreeChunk(entry.chunk);
    chunks_.clear();
    voices_.clear();
    owners_.clear();
    Mix_CloseAudio();
    open_ = false;
    Quit();
  }

  int Play(const std::shared_ptr<AudioClip>& clip, float volume, float pan, bool loop) override {
    // 0 means no voice; real ones start at 1 because lastVoice_ is incremented before use.
    if (!open_ || !clip || clip->data().empty()) return 0;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
      // Every channel busy: make more.
      int n = Mix_AllocateChannels(-1);
      // The first time, 32 channels become 64; owners_ grows with them and the new slots have no
      // owner.
      Mix_AllocateChannels(n * 2);
      owners_.resize(static_cast<size_t>(n) * 2, 0);
      channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
      if (channel < 0) return 0;
    }
    int id = ++lastVoice_;
    if (static_cast<size_t>(channel) >= owners_.size()) owners_.resize(static_cast<size_t>(channel) + 1, 0);
    // Overwriting the slot is what cuts off an earlier voice that had this channel.
    owners_[static_cast<size_t>(channel)] = id;
    voices_[id] = channel;
    Apply(channel, volume, pan);
    return id;
  }

  void Set(int voice, float volume, float pan) override {
    if (int ch = Channel(voice); ch >= 0) Apply(ch, volume, pan);
  }

  void SetPaused(int voice, bool paused) override {
    int ch = Channel(voice);
    if (ch < 0) return;
    if (paused)
      Mix_Pause(ch);
    else
      Mix_Resume(ch);
  }

  void Stop(int voice) override {
    int ch = Channel(voice);
    // Erased after the lookup, which reads voices_, and also when the channel has passed to
    // another voice.
    voices_.erase(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    owners_[static_cast<size_t>(ch)] = 0;
  }

 private:
  struct Entry {
    // Weak, so that the cache does not keep a clip alive; ChunkFor frees the chunks of expired
    // clips when it next has to decode one.
    std::weak_ptr<AudioClip> clip;
    Mix_Chunk* chunk;
  };

  // The channel still playing this voice; a channel reused by a later voice no longer belongs to it.
  int Channel(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return -1;
    int ch = it->second;
    // If voice 5 had channel 3 and voice 9 has it now, owners_[3] is 9, so Channel(5) gives -1 and
    // voice 9 is left alone.
    return static_cast<size_t>(ch) < owners_.size() && owners_[static_cast<size_t>(ch)] == voice ? ch : -1;
  }

  // Volume 0.5 becomes 64 of 128. Pan only lowers the opposite side: 0.5 gives left 128 and right
  // 255, and 0 leaves both at 255. Clamping pan first keeps both results within a Uint8.
  static void Apply(int channel, float volume, float pan) {
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    pan = std::clamp(pan, -1.0f, 1.0f);
    auto left = static_cast<Uint8>(std::lround(255 * (1 - std::max(0.0f, pan))));
    auto right = static_cast<Uint8>(std::lround(255 * (1 + std::min(0.0f, pan))));
    Mix_SetPanning(channel, left, right);
  }

  Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip) {
    int key = clip->GetInstanceID();
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.chunk;
    // Forget the decoded sound of clips that are gone.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
      if (it->second.clip.expired()) {
        Mix_FreeChunk(it->second.chunk);
        it = chunks_.erase(it);
      } else {
        ++it;
      }
    }
    const auto& bytes = clip->data();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_mixer close rw, also on failure. A clip that fails is not cached, so the
    // next Play tries it again.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
      Log::Warning("Audio clip '{}' could not be decoded: {}", clip->name(), Mix_GetError());
      return nullptr;
    }
    chunks_[key] = {clip, chunk};
    return chunk;
  }

  void Quit() {
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
  }

  bool open_ = false;
  bool ownsSubsystem_ = false;
  int lastVoice_ = 0;
  std::unordered_map<int, Entry> chunks_;
  std::unordered_map<int, int> voices_;  // voice -> channel
  std::vector<int> owners_;              // channel -> voice
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlMixerBackend() { return std::make_unique<SdlMixerBackend>(); }

}  // namespace engine::detail
