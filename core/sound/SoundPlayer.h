#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/assets/SingletonDataAsset.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Signal.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace Kestrune {

// The one place the game plays audio: the data asset "SoundPlayer" (data/SoundPlayer.json) lists every sound
// key with its clip and volume. Effects play on a growing set of reusable sources, positional effects on sources
// made from the "SpaceSound" template and attached to scene objects, and background music on one source that
// can be switched, muted, turned down and put back. Main thread only.
class SoundPlayer : public SingletonDataAsset<SoundPlayer>, public ILoader {
  ENGINE_TYPE(SoundPlayer, SingletonDataAsset<SoundPlayer>)
  ENGINE_FIELDS(SoundPlayer)

 public:
  struct SoundData {
    ENGINE_FIELDS(SoundData)
   public:
    std::string soundKey;
    // May be empty for background music, which is then loaded by its key.
    engine::Ref<engine::AudioClip> audioData;
    float Volume = 1;
  };

  using AddAction = std::function<void(engine::AudioSource*, const std::string&)>;

  // Name of the objects that carry the sources made here.
  static constexpr const char* SoundEntityName = "sound entity";
  static constexpr const char* SpaceSoundKey = "SpaceSound";
  // Music volume of a key that is not registered.
  static constexpr float UnknownBgmVolume = 0.25f;

  SoundPlayer();
  ~SoundPlayer() override;

  // Set in the asset.
  std::vector<SoundData> soundDatas;
  const std::vector<SoundData>& SoundDataList() const { return soundDatas; }

  // Built by Load.
  std::unordered_map<std::string, engine::Ref<engine::AudioClip>> soundDataAudioDic;
  std::unordered_map<std::string, SoundData> SoundDataDic;

  std::vector<engine::Ref<engine::AudioSource>> cachedSources;
  std::vector<engine::Ref<engine::AudioSource>> cachedSpaceSources;
  engine::Ref<engine::AudioSource> BGMSource;
  std::shared_ptr<engine::AudioClip> recoveryBGMClip;
  engine::Ref<engine::Transform> Root;
  // Effects play only while true; the options write it.
  bool soundon = true;
  // Key of the current music, for its volume.
  std::string bgmKey;

  engine::Ref<engine::AudioClip> TestAudioClip;
  float TestEditorVolume = 1;
  engine::Ref<engine::AudioSource> EditorSource;

  // Empties the sources and maps, then registers every entry of soundDatas. A key listed twice is a data error:
  // it is reported and the first entry is kept.
  void Load() override;

  engine::AudioClip* GetSoundData(const std::string& key) const;
  void SetRoot(engine::Transform* root) { Root = root; }

  void PlaySound(const std::string& key);
  engine::AudioSource* PlayLoopSound(const std::string& key);
  // Stops the looped play of the key (one-shots are never found).
  void StopSound(const std::string& key);
  void SpacePlaySound(const std::string& key, engine::Transform* root);
  // The source the key plays on; null while the first positional source is still being made, in which case
  // nothing plays for this call.
  engine::AudioSource* PlayAndGetSpaceSound(const std::string& key, bool loop, engine::Transform* root);
  void PlaySoundAction(engine::AudioSource* source, const std::string& key);

  void PlayBGM(const std::string& key, bool recovery);
  void RecoveryBGM();
  void BgmSwitch(bool value);
  void EffectSwitch(bool value) { soundon = value; }
  // -1 means the configured volume of the current music.
  void SetBGMVolume(float volume);
  float BGM_VOLUME() const;

  // A stage was left, moved to or advanced: the positional sources belonged to the old scene's objects.
  void Init(int stageIdx);

  engine::AudioSource* GetAudioSource();
  engine::AudioSource* GetSpaceAudioSource(engine::Transform* root, AddAction action, const std::string& key);

  // Editor test operations.
  void EditorPlaySound();
  void EditorSoundVolume(float volume);
  void EditorStopSound();
  engine::AudioSource* GetEditorAudioSource();

 private:
  engine::AudioSource* MakeSoundEntity();
  static void AttachSpaceSource(engine::AudioSource* source, engine::Transform* root);
  void OnAudioConfigurationChanged(bool deviceWasChanged);

  // The audio-configuration handler, registered once per engine.
  engine::Signal<bool>* handlerSignal_ = nullptr;
  int handlerId_ = 0;
};

}  // namespace Kestrune
