#include "core/sound/SoundPlayer.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/audio/AudioSettings.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(SoundPlayer::SoundData) {
  fields.Add("soundKey", &SoundPlayer::SoundData::soundKey)
      .Add("audioData", &SoundPlayer::SoundData::audioData)
      .Add("Volume", &SoundPlayer::SoundData::Volume);
}

ENGINE_REGISTER_DATA_ASSET(SoundPlayer);
ENGINE_DEFINE_FIELDS(SoundPlayer) {
  fields.Add("soundDatas", &SoundPlayer::soundDatas)
      .Add("TestAudioClip", &SoundPlayer::TestAudioClip)
      .Add("TestEditorVolume", &SoundPlayer::TestEditorVolume);
}

namespace {

// Sources take shared clips; ours belong to the asset store, which keeps them loaded for as long as this asset
// (whose fields name them) or our own load of a music key holds them, that is for the whole run.
std::shared_ptr<engine::AudioClip> Shared(engine::AudioClip* clip) {
  return std::shared_ptr<engine::AudioClip>(std::shared_ptr<void>(), clip);
}

// Drops the entries whose source is gone (its object went with a scene).
void Prune(std::vector<engine::Ref<engine::AudioSource>>& sources) {
  std::erase_if(sources, [](const engine::Ref<engine::AudioSource>& s) { return !s; });
}

// The first cached source that is not playing, or none (after dropping the gone ones).
engine::AudioSource* FreeSource(std::vector<engine::Ref<engine::AudioSource>>& sources) {
  Prune(sources);
  for (const auto& source : sources)
    if (!source->isPlaying()) return source.Get();
  return nullptr;
}

}  // namespace

SoundPlayer::SoundPlayer() = default;

SoundPlayer::~SoundPlayer() {
  if (handlerSignal_ && engine::Engine::Current() &&
      handlerSignal_ == &engine::AudioSettings::OnAudioConfigurationChanged())
    handlerSignal_->Disconnect(handlerId_);
}

void SoundPlayer::Load() {
  cachedSources.clear();
  cachedSpaceSources.clear();
  soundDataAudioDic.clear();
  SoundDataDic.clear();
  for (const SoundData& data : soundDatas) {
    if (!SoundDataDic.emplace(data.soundKey, data).second) {
      engine::Log::Error("[SoundPlayer] the sound key \"{}\" is listed twice; the first entry is kept", data.soundKey);
      continue;
    }
    soundDataAudioDic.emplace(data.soundKey, data.audioData);
  }
}

engine::AudioClip* SoundPlayer::GetSoundData(const std::string& key) const {
  auto it = soundDataAudioDic.find(key);
  return it == soundDataAudioDic.end() ? nullptr : it->second.Get();
}

engine::AudioSource* SoundPlayer::MakeSoundEntity() {
  engine::GameObject* go = engine::GameObject::Create(SoundEntityName, Root.Get());
  return go->AddComponent<engine::AudioSource>();
}

engine::AudioSource* SoundPlayer::GetAudioSource() {
  Prune(cachedSources);
  for (const auto& source : cachedSources)
    if (!source->isPlaying()) return source.Get();
  engine::AudioSource* source = MakeSoundEntity();
  cachedSources.emplace_back(source);
  return source;
}

void SoundPlayer::PlaySound(const std::string& key) {
  if (!soundon) return;
  auto it = SoundDataDic.find(key);
  if (it == SoundDataDic.end()) return;
  engine::AudioClip* clip = GetSoundData(key);
  if (!clip) return;
  engine::AudioSource* source = GetAudioSource();
  source->SetVolume(it->second.Volume);
  source->SetLoop(false);
  source->PlayOneShot(Shared(clip));
}

engine::AudioSource* SoundPlayer::PlayLoopSound(const std::string& key) {
  if (!soundon) return nullptr;
  auto it = SoundDataDic.find(key);
  if (it == SoundDataDic.end()) return nullptr;
  engine::AudioClip* clip = GetSoundData(key);
  if (!clip) return nullptr;
  engine::AudioSource* source = GetAudioSource();
  source->SetVolume(it->second.Volume);
  source->SetLoop(true);
  source->SetClip(Shared(clip));
  source->Play();
  return source;
}

void SoundPlayer::StopSound(const std::string& key) {
  engine::AudioClip* clip = GetSoundData(key);
  if (!clip) return;
  Prune(cachedSources);
  for (const auto& source : cachedSources) {
    if (source->isPlaying() && source->clip().get() == clip) {
      source->SetLoop(false);
      source->Stop();
      // The clip stays only while the loop plays: a later one-shot on this source must not be found here.
      source->SetClip(nullptr);
      return;
    }
  }
}

void SoundPlayer::AttachSpaceSource(engine::AudioSource* source, engine::Transform* root) {
  source->transform()->SetParent(engine::IsAlive(root) ? root : nullptr, false);
  source->transform()->SetLocalPosition(engine::Vector3::Zero());
  source->SetSpatialBlend(1.0f);
  source->SetDopplerLevel(0.0f);
}

engine::AudioSource* SoundPlayer::GetSpaceAudioSource(engine::Transform* root, AddAction action,
                                                      const std::string& key) {
  // Sources whose objects went with a scene are dropped, not taken as the end of the list.
  if (engine::AudioSource* source = FreeSource(cachedSpaceSources)) {
    AttachSpaceSource(source, root);
    return source;
  }

  // The template makes the new source. When it is loaded already the instance is there at once and goes back
  // to the caller, who plays on it; otherwise `action` plays once it has been made.
  struct Pending {
    bool inCall = true;
    engine::AudioSource* ready = nullptr;
  };
  auto pending = std::make_shared<Pending>();
  engine::Ref<SoundPlayer> self(this);
  engine::Ref<engine::Transform> target(root);
  const bool hadRoot = root != nullptr;
  engine::AssetStore::InstantiateAsync(SpaceSoundKey)
      .Completed([pending, self, target, hadRoot, action = std::move(action),
                  key](const engine::InstantiateOperation& op) {
        engine::GameObject* instance = op.Succeeded() ? op.Result() : nullptr;
        engine::AudioSource* source = instance ? instance->GetComponentInChildren<engine::AudioSource>(true) : nullptr;
        if (!source) {
          engine::Log::Warning("[SoundPlayer] the \"{}\" template was not found or has no audio source", SpaceSoundKey);
          if (instance) engine::AssetStore::ReleaseOrDestroy(instance);
          return;
        }
        SoundPlayer* player = self.Get();
        if (!player) {
          engine::AssetStore::ReleaseOrDestroy(instance);
          return;
        }
        player->cachedSpaceSources.emplace_back(source);
        AttachSpaceSource(source, target.Get());
        if (pending->inCall) {
          pending->ready = source;
          return;
        }
        // The object the sound was for went while the source was being made: keep the source for later plays.
        if (hadRoot && !target) return;
        if (action) action(source, key);
      });
  pending->inCall = false;
  return pending->ready;
}

void SoundPlayer::PlaySoundAction(engine::AudioSource* source, const std::string& key) {
  if (!engine::IsAlive(source)) return;
  auto it = SoundDataDic.find(key);
  engine::AudioClip* clip = GetSoundData(key);
  if (it == SoundDataDic.end() || !clip) return;
  source->SetLoop(false);
  source->SetVolume(it->second.Volume);
  source->PlayOneShot(Shared(clip));
}

void SoundPlayer::SpacePlaySound(const std::string& key, engine::Transform* root) {
  if (!soundon || !GetSoundData(key)) return;
  // A free source plays at once; the callback for a source still to be made (a Ref in a std::function, on the
  // heap) is built only when one must be made.
  if (engine::AudioSource* source = FreeSource(cachedSpaceSources)) {
    AttachSpaceSource(source, root);
    PlaySoundAction(source, key);
    return;
  }
  engine::Ref<SoundPlayer> self(this);
  AddAction play = [self](engine::AudioSource* source, const std::string& k) {
    if (SoundPlayer* player = self.Get()) player->PlaySoundAction(source, k);
  };
  if (engine::AudioSource* source = GetSpaceAudioSource(root, std::move(play), key)) PlaySoundAction(source, key);
}

engine::AudioSource* SoundPlayer::PlayAndGetSpaceSound(const std::string& key, bool loop, engine::Transform* root) {
  if (!soundon) return nullptr;
  auto it = SoundDataDic.find(key);
  engine::AudioClip* clip = GetSoundData(key);
  if (it == SoundDataDic.end() || !clip) return nullptr;
  engine::AudioSource* source = GetSpaceAudioSource(root, nullptr, key);
  if (!source) return nullptr;
  source->SetLoop(loop);
  source->SetVolume(it->second.Volume);
  source->PlayOneShot(Shared(clip));
  return source;
}

void SoundPlayer::PlayBGM(const std::string& key, bool recovery) {
  if (!BGMSource) BGMSource = MakeSoundEntity();
  auto it = SoundDataDic.find(key);
  if (it == SoundDataDic.end()) return;
  BGMSource->SetLoop(true);
  BGMSource->SetVolume(it->second.Volume);

  engine::AudioClip* clip = GetSoundData(key);
  if (!clip) {
    engine::Ref<SoundPlayer> self(this);
    engine::AssetStore::LoadAsync<engine::AudioClip>(key).Completed(
        [self, key, recovery](const engine::AsyncLoad<engine::AudioClip>& load) {
          SoundPlayer* player = self.Get();
          engine::AudioClip* loaded = load.Succeeded() ? load.Result() : nullptr;
          if (!player || !loaded) return;
          player->soundDataAudioDic[key] = loaded;
          player->PlayBGM(key, recovery);
        });
    return;
  }
  if (recovery) recoveryBGMClip = BGMSource->clip();
  BGMSource->SetClip(Shared(clip));
  BGMSource->Play();
  bgmKey = key;
}

void SoundPlayer::RecoveryBGM() {
  if (!BGMSource) BGMSource = MakeSoundEntity();
  BGMSource->SetClip(recoveryBGMClip);
  BGMSource->Play();
}

void SoundPlayer::BgmSwitch(bool value) {
  if (!BGMSource) BGMSource = MakeSoundEntity();
  BGMSource->SetMute(!value);
}

void SoundPlayer::SetBGMVolume(float volume) {
  if (!BGMSource) return;
  BGMSource->SetVolume(volume == -1.0f ? BGM_VOLUME() : volume);
}

float SoundPlayer::BGM_VOLUME() const {
  auto it = SoundDataDic.find(bgmKey);
  return it == SoundDataDic.end() ? UnknownBgmVolume : it->second.Volume;
}

void SoundPlayer::Init(int /*stageIdx*/) {
  cachedSpaceSources.clear();
  // One handler per engine, however often a stage changes; it reads the music key when it fires, so it never
  // holds on to the stage it was registered for.
  engine::Signal<bool>* signal = &engine::AudioSettings::OnAudioConfigurationChanged();
  if (signal == handlerSignal_) return;
  engine::Ref<SoundPlayer> self(this);
  handlerId_ = signal->Connect([self](bool deviceWasChanged) {
    if (SoundPlayer* player = self.Get()) player->OnAudioConfigurationChanged(deviceWasChanged);
  });
  handlerSignal_ = signal;
}

void SoundPlayer::OnAudioConfigurationChanged(bool deviceWasChanged) {
  engine::Log::Write(engine::LogType::Info, deviceWasChanged ? "Device was changed" : "Reset was called");
  if (deviceWasChanged) {
    engine::AudioConfiguration configuration = engine::AudioSettings::GetConfiguration();
    configuration.dspBufferSize = 64;
    engine::AudioSettings::Reset(configuration);
  }
  if (!BGMSource) return;
  BGMSource->SetVolume(BGM_VOLUME());
  BGMSource->Play();
}

engine::AudioSource* SoundPlayer::GetEditorAudioSource() { return MakeSoundEntity(); }

void SoundPlayer::EditorPlaySound() {
  if (!TestAudioClip) {
    engine::Log::Info("사운드를 넣어주세요!!");
    return;
  }
  if (EditorSource) engine::Destroy(EditorSource->gameObject());
  EditorSource = GetEditorAudioSource();
  EditorSource->SetVolume(TestEditorVolume);
  EditorSource->PlayOneShot(Shared(TestAudioClip.Get()));
}

void SoundPlayer::EditorSoundVolume(float volume) {
  if (EditorSource) EditorSource->SetVolume(volume);
}

void SoundPlayer::EditorStopSound() {
  if (!EditorSource) return;
  EditorSource->Stop();
  engine::Destroy(EditorSource->gameObject());
  EditorSource.Reset();
}

}  // namespace Kestrune
