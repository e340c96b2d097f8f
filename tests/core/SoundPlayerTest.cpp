/*
 * Drives SoundPlayer on a headless engine and checks effects, positional sounds, music, volumes
 * and the audio device handler by reading the player's public caches and the engine sources behind
 * them. The fixture registers short in-memory clips under known keys, loads the player and gives
 * it a root object, so a test begins with empty caches. Tests move time on by stepping the host,
 * which decides when a clip has ended and its source is idle. Work that needs a file, such as
 * music without a clip or the positional template, ends some steps later, so those tests step
 * until a cache or the music key changes. The last test builds the player through its own creation
 * coroutine and checks the shipped sound list.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/sound/SoundPlayer.h"
#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioSettings.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"

namespace Kestrune {
namespace {

using engine::AudioClip;
using engine::AudioSource;

// Records what the log says while it lives, and keeps the console quiet.
class LogRecorder {
 public:
  LogRecorder() {
    engine::Log::SetConsoleEnabled(false);
    // The callback holds this recorder's address, so a recorder has to stay where it was made
    // until the destructor unsubscribes it.
    id_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& m) { lines.push_back({type, m}); });
  }
  ~LogRecorder() {
    engine::Log::Unsubscribe(id_);
    // The console is switched on whatever its state was before, so when two recorders overlap, the
    // first to go makes the console speak again.
    engine::Log::SetConsoleEnabled(true);
  }
  // Counts messages of one type that begin with the given text. Searching backwards from position
  // 0 can match at the very start alone, so "[SoundPlayer]" inside a message does not count, and
  // the empty default matches every message of the type.
  int Count(engine::LogType type, const std::string& starting = "") const {
    int n = 0;
    for (const auto& [t, m] : lines) n += t == type && m.rfind(starting, 0) == 0;
    return n;
  }
  std::vector<std::pair<engine::LogType, std::string>> lines;

 private:
  int id_ = 0;
};

// A player made in code over clips of known lengths, with the shipped data folder for templates and music.
class SoundPlayerTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the host is already up when the root object and
  // the player are made.
  SoundPlayerTest() {
    engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/data");
    root = engine::GameObject::Create("GameRoot");
    player = std::make_unique<SoundPlayer>();
    // An entry is key, clip and volume. The volumes differ so that a test can tell from a source's
    // volume which entry was applied, for example 0.7 for btn and 0.5 for get.
    player->soundDatas = {
        {"btn", &btn, 0.7f},
        {"get", &get, 0.5f},
        {"effect_minigame_chemistry_boil", &boil, 0.9f},
        {"theme_a", &themeA, 0.4f},
        {"theme_b", &themeB, 0.8f},
        {"stage1_bgm", nullptr, 0.6f},   // loaded by its key from data/stage1_bgm.json
        {"no_such_music", nullptr, 1},  // registered, but no file
    };
    // Load builds the lookup by key from soundDatas, so it has to follow the assignment; a later
    // change to the list needs another Load.
    player->Load();
    player->SetRoot(root->transform());
  }
  // The data folder is a global setting and one test points it at a temporary folder that it then
  // deletes. Restoring it here works even when an assertion ends that test early.
  ~SoundPlayerTest() override { engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/data"); }

  // Looks at the direct children of the root and matches by name, so effect sources and the music
  // source are counted alike.
  int SoundEntities() const {
    int n = 0;
    for (int i = 0; i < root->transform()->childCount(); ++i)
      n += root->transform()->GetChild(i)->gameObject()->name() == SoundPlayer::SoundEntityName;
    return n;
  }

  // The clips outlive the engine and its sources.
  AudioClip btn{"btn", 0.1f};
  AudioClip get{"get", 0.5f};
  AudioClip boil{"boil", 1.0f};
  AudioClip themeA{"theme_a", 30.0f};
  AudioClip themeB{"theme_b", 30.0f};
  engine::HeadlessHost host;
  engine::GameObject* root = nullptr;
  // Declared last, so it is destroyed first, while the host and the clips that its sources use are
  // still there.
  std::unique_ptr<SoundPlayer> player;
};

// One-shot sources form a pool: a play takes the first idle source and adds a new one when all are
// busy. The pool therefore grows to the largest number of sounds heard at once, here 2 and then 3.
TEST_F(SoundPlayerTest, EffectSourcesAreReusedWhenIdleAndAddedWhenBusy) {
  player->PlaySound("btn");
  player->PlaySound("btn");  // same frame: the first source is still busy
  ASSERT_EQ(player->cachedSources.size(), 2u);
  EXPECT_EQ(SoundEntities(), 2);
  AudioSource* first = player->cachedSources[0].Get();
  AudioSource* second = player->cachedSources[1].Get();
  EXPECT_TRUE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());
  EXPECT_FLOAT_EQ(first->volume(), 0.7f);
  EXPECT_FALSE(first->loop());
  EXPECT_EQ(first->clip(), nullptr);  // a one-shot leaves the source's clip alone

  // The btn clip lasts 0.1 seconds, so after 0.2 both sources are idle.
  host.StepSeconds(0.2f);
  EXPECT_FALSE(first->isPlaying());
  // Idle sources are taken in cache order: get lands on the first and btn on the second. The first
  // source's volume goes from 0.7 to 0.5, which shows that volume is set again at each play and
  // not left over from the last sound.
  player->PlaySound("get");
  player->PlaySound("btn");
  EXPECT_EQ(player->cachedSources.size(), 2u);
  EXPECT_FLOAT_EQ(first->volume(), 0.5f);
  EXPECT_FLOAT_EQ(second->volume(), 0.7f);
  // No time has passed since the last two plays, so both sources are busy and a third is made.
  player->PlaySound("btn");
  EXPECT_EQ(player->cachedSources.size(), 3u);
}

// The cache holds handles that notice when their object is destroyed. The next play drops the dead
// entry before it adds a source, so the size is 1 and not 2.
TEST_F(SoundPlayerTest, SourcesGoneWithTheirObjectsAreReplaced) {
  player->PlaySound("btn");
  engine::DestroyImmediate(player->cachedSources[0]->gameObject());
  host.Step();
  player->PlaySound("btn");
  ASSERT_EQ(player->cachedSources.size(), 1u);
  EXPECT_TRUE(player->cachedSources[0]->isPlaying());
}

// The effect switch is checked by all four ways of starting an effect, and none of them makes a
// source while it is off. Music does not look at it.
TEST_F(SoundPlayerTest, SoundOffPlaysNoEffectButLeavesMusicAlone) {
  player->PlayBGM("theme_a", false);
  player->EffectSwitch(false);
  EXPECT_FALSE(player->soundon);
  player->PlaySound("btn");
  EXPECT_EQ(player->PlayLoopSound("effect_minigame_chemistry_boil"), nullptr);
  player->SpacePlaySound("get", root->transform());
  EXPECT_EQ(player->PlayAndGetSpaceSound("get", false, root->transform()), nullptr);
  // Positional sounds may start some frames after the call, so a few steps are needed before empty
  // caches prove that nothing was queued.
  host.Step(3);
  EXPECT_TRUE(player->cachedSources.empty());
  EXPECT_TRUE(player->cachedSpaceSources.empty());
  EXPECT_EQ(SoundEntities(), 1);  // the music source only
  EXPECT_TRUE(player->BGMSource->isPlaying());

  player->PlayBGM("theme_b", false);  // music still switches
  EXPECT_EQ(player->BGMSource->clip().get(), &themeB);
  // The flag is read when a sound is asked for, so writing the field directly is enough to bring
  // effects back.
  player->soundon = true;
  player->PlaySound("btn");
  EXPECT_EQ(player->cachedSources.size(), 1u);
}

// A key without an entry is ignored quietly by every play and stop call here; those that return a
// source return null, and no source is made for an effect.
TEST_F(SoundPlayerTest, UnregisteredKeysPlayNothing) {
  player->PlaySound("nope");
  EXPECT_EQ(player->PlayLoopSound("nope"), nullptr);
  player->SpacePlaySound("nope", root->transform());
  EXPECT_EQ(player->PlayAndGetSpaceSound("nope", true, root->transform()), nullptr);
  player->StopSound("nope");
  host.Step(3);
  EXPECT_TRUE(player->cachedSources.empty());
  EXPECT_TRUE(player->cachedSpaceSources.empty());
  // Null has two meanings here: the key is unknown, as in this case, or it is registered but its
  // clip is not loaded yet, as with music.
  EXPECT_EQ(player->GetSoundData("nope"), nullptr);
  EXPECT_EQ(player->GetSoundData("btn"), &btn);

  player->PlayBGM("nope", false);
  ASSERT_TRUE(player->BGMSource);  // made on first need, even for a key it then ignores
  EXPECT_EQ(player->BGMSource->clip(), nullptr);
  // The key names the music that is really playing, so a request that was ignored leaves it empty.
  EXPECT_EQ(player->bgmKey, "");
}

// A loop sets its clip on the source, while a one-shot leaves the source's clip alone. That is why
// StopSound can find a loop by its key but not a one-shot.
TEST_F(SoundPlayerTest, StopSoundFindsLoopsOnly) {
  AudioSource* loop = player->PlayLoopSound("effect_minigame_chemistry_boil");
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(loop->loop());
  EXPECT_EQ(loop->clip().get(), &boil);
  EXPECT_FLOAT_EQ(loop->volume(), 0.9f);
  // The boil clip is 1 second long, so a source that did not loop would be idle well before 2.5
  // seconds.
  host.StepSeconds(2.5f);
  EXPECT_TRUE(loop->isPlaying());  // still going after two lengths

  player->PlaySound("get");
  // Loops and one-shots share one cache. The busy loop holds index 0, so the one-shot is at index
  // 1.
  AudioSource* shot = player->cachedSources[1].Get();
  player->StopSound("get");  // a one-shot is not found
  EXPECT_TRUE(shot->isPlaying());
  player->StopSound("effect_minigame_chemistry_boil");
  EXPECT_FALSE(loop->isPlaying());
  EXPECT_FALSE(loop->loop());

  // The stopped source is reused for a one-shot; stopping the loop's key again must not cut it off.
  player->PlaySound("btn");
  // The get shot at index 1 is still running, so btn went to the loop's old source at index 0, the
  // first idle one.
  EXPECT_TRUE(loop->isPlaying());
  player->StopSound("effect_minigame_chemistry_boil");
  EXPECT_TRUE(loop->isPlaying());
}

// BGM_VOLUME gives the registered volume of the current music key, or 0.25 when that key has no
// entry. SetBGMVolume takes a plain volume, and -1 means back to BGM_VOLUME, so a temporary change
// can be undone without remembering the old value.
TEST_F(SoundPlayerTest, MusicSwitchRecoveryAndVolumes) {
  EXPECT_FLOAT_EQ(player->BGM_VOLUME(), 0.25f);  // no music yet
  player->SetBGMVolume(-1);                        // no music source: nothing to do
  EXPECT_FALSE(player->BGMSource);

  player->PlayBGM("theme_a", false);
  // Kept so that later checks can show that switching, recovery and muting all act on this one
  // source.
  AudioSource* music = player->BGMSource.Get();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->gameObject()->name(), SoundPlayer::SoundEntityName);
  EXPECT_EQ(music->transform()->parent(), root->transform());
  EXPECT_TRUE(music->loop());
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(player->bgmKey, "theme_a");
  EXPECT_FLOAT_EQ(music->volume(), 0.4f);

  // The entry for theme_a has volume 0.4, so 0.4 * 0.8 gives 0.32, and -1 then leads back to 0.4.
  player->SetBGMVolume(player->BGM_VOLUME() * 0.8f);  // a popup is open
  EXPECT_FLOAT_EQ(music->volume(), 0.32f);
  player->SetBGMVolume(-1);
  EXPECT_FLOAT_EQ(music->volume(), 0.4f);

  // Passing true remembers the clip that is being replaced, here themeA, and RecoveryBGM puts it
  // back and plays it.
  player->PlayBGM("theme_b", true);
  EXPECT_EQ(music->clip().get(), &themeB);
  EXPECT_EQ(player->recoveryBGMClip.get(), &themeA);
  player->RecoveryBGM();
  EXPECT_EQ(music->clip().get(), &themeA);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(player->BGMSource.Get(), music);  // one music source throughout

  // The key is overwritten by hand while themeA plays on, so the lookup fails and the fall-back of
  // 0.25 is used.
  player->bgmKey = "unregistered";
  player->SetBGMVolume(-1);
  EXPECT_FLOAT_EQ(music->volume(), 0.25f);

  // Switching music off mutes the source and does not stop it, so the music runs on silently and
  // is heard again when switched on.
  player->BgmSwitch(false);
  EXPECT_TRUE(music->mute());
  EXPECT_TRUE(music->isPlaying());
  player->BgmSwitch(true);
  EXPECT_FALSE(music->mute());
}

// The false passed to PlayBGM means no clip is remembered. Recovery then assigns that empty clip,
// which ends the current music instead of keeping it.
TEST_F(SoundPlayerTest, RecoveryWithNothingRememberedLeavesTheSourceWithoutAClip) {
  player->PlayBGM("theme_a", false);
  player->RecoveryBGM();
  EXPECT_EQ(player->BGMSource->clip(), nullptr);
  EXPECT_FALSE(player->BGMSource->isPlaying());

  // Recovery with nothing made yet makes the music source rather than failing.
  auto fresh = std::make_unique<SoundPlayer>();
  // This player has had neither Load nor SetRoot called, so recovery has to cope with an empty
  // sound list and no root as well.
  fresh->RecoveryBGM();
  ASSERT_TRUE(fresh->BGMSource);
  EXPECT_FALSE(fresh->BGMSource->isPlaying());
}

// Music registered without a clip is loaded by its key in the background. The old music and the
// old key stay until the clip arrives, which is why the wait below watches bgmKey; from then on
// GetSoundData returns the clip too.
TEST_F(SoundPlayerTest, MusicWithoutAClipPlaysOnceLoadedByItsKey) {
  player->PlayBGM("theme_a", false);
  player->PlayBGM("stage1_bgm", false);
  EXPECT_EQ(player->BGMSource->clip().get(), &themeA);  // nothing changes until the clip is there
  player->PlayBGM("stage1_bgm", false);                 // a second request meanwhile loads again
  ASSERT_TRUE(host.StepUntil([&] { return player->bgmKey == "stage1_bgm"; }, 10));
  AudioClip* loaded = player->GetSoundData("stage1_bgm");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(player->BGMSource->clip().get(), loaded);
  EXPECT_TRUE(player->BGMSource->isPlaying());
  EXPECT_FLOAT_EQ(player->BGMSource->volume(), 0.6f);
  host.Step();
  // Both requests were made before the clip had arrived and both took a reference, hence 2. The
  // extra step lets the second load finish before counting.
  EXPECT_EQ(engine::AssetStore::ReferenceCount("stage1_bgm"), 2);

  // Once known, the clip plays at once.
  player->PlayBGM("theme_b", false);
  player->PlayBGM("stage1_bgm", true);
  EXPECT_EQ(player->BGMSource->clip().get(), loaded);
  EXPECT_EQ(player->recoveryBGMClip.get(), &themeB);
}

// A failed load must change nothing: clip, playing state and key are still those of theme_a. The
// recorder is here to keep the expected messages off the console, and its lines are not read.
TEST_F(SoundPlayerTest, MusicWhoseClipFailsToLoadLeavesTheMusicAsItWas) {
  LogRecorder log;
  player->PlayBGM("theme_a", false);
  player->PlayBGM("no_such_music", false);
  host.Step(5);
  EXPECT_EQ(player->BGMSource->clip().get(), &themeA);
  EXPECT_TRUE(player->BGMSource->isPlaying());
  EXPECT_EQ(player->bgmKey, "theme_a");
  EXPECT_EQ(player->GetSoundData("no_such_music"), nullptr);
}

// Positional sources are made from a template that loads on demand. PlayAndGetSpaceSound must
// answer at once, so without the template it returns null and its sound is dropped, though its
// source still joins the cache. SpacePlaySound returns nothing and can play late.
TEST_F(SoundPlayerTest, FirstPositionalSoundsWaitForTheTemplate) {
  engine::GameObject* cafeteria = engine::GameObject::Create("Cafeteria");
  // A position away from the origin gives the local position check below a meaning: zero there
  // puts the source at the cafeteria, not at the middle of the world.
  cafeteria->transform()->SetPosition({4, 2, 0});
  player->Init(1);

  EXPECT_EQ(player->PlayAndGetSpaceSound("get", false, cafeteria->transform()), nullptr);
  player->SpacePlaySound("btn", cafeteria->transform());
  ASSERT_TRUE(host.StepUntil([&] { return player->cachedSpaceSources.size() == 2; }, 10));

  // The first call's source was made but plays nothing; the second plays as soon as its source is there.
  AudioSource* silent = player->cachedSpaceSources[0].Get();
  AudioSource* playing = player->cachedSpaceSources[1].Get();
  EXPECT_FALSE(silent->isPlaying());
  EXPECT_TRUE(playing->isPlaying());
  EXPECT_FLOAT_EQ(playing->volume(), 0.7f);
  for (AudioSource* s : {silent, playing}) {
    EXPECT_EQ(s->transform()->parent(), cafeteria->transform());
    EXPECT_EQ(s->transform()->localPosition(), engine::Vector3::Zero());
    // A blend of 1 makes the sound fully positional, and a doppler level of 0 keeps the pitch
    // steady when objects move.
    EXPECT_FLOAT_EQ(s->spatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(s->dopplerLevel(), 0.0f);
  }

  // An idle cached source is taken at once, moved to the new object.
  engine::GameObject* bus = engine::GameObject::Create("Bus");
  // Of the two cached sources the silent one is idle, so no third is made. The true argument asks
  // for a loop.
  AudioSource* taken = player->PlayAndGetSpaceSound("get", true, bus->transform());
  EXPECT_EQ(taken, silent);
  EXPECT_TRUE(taken->isPlaying());
  EXPECT_TRUE(taken->loop());
  EXPECT_EQ(taken->transform()->parent(), bus->transform());
}

// Positional sources hang under scene objects and vanish with them. A request first drops dead
// entries and then looks for an idle source, so the cache goes from 2 entries to 1 here and the
// survivor moves from B to C.
TEST_F(SoundPlayerTest, PositionalSourcesOfAGoneSceneArePrunedNotPiledUp) {
  engine::GameObject* a = engine::GameObject::Create("A");
  engine::GameObject* b = engine::GameObject::Create("B");
  player->Init(1);
  player->SpacePlaySound("btn", a->transform());
  ASSERT_TRUE(host.StepUntil([&] { return player->cachedSpaceSources.size() == 1; }, 10));
  player->SpacePlaySound("btn", b->transform());  // the template is loaded now: made and played at once
  ASSERT_EQ(player->cachedSpaceSources.size(), 2u);
  EXPECT_TRUE(player->cachedSpaceSources[1]->isPlaying());

  // Lets the 0.1 second clips end, so that the source under B is idle and may be taken.
  host.StepSeconds(0.2f);
  engine::DestroyImmediate(a);  // takes the first source with it
  host.Step();
  engine::GameObject* c = engine::GameObject::Create("C");
  AudioSource* source = player->PlayAndGetSpaceSound("btn", false, c->transform());
  ASSERT_NE(source, nullptr);  // the idle source behind the destroyed one is found
  EXPECT_EQ(source->transform()->parent(), c->transform());
  EXPECT_EQ(player->cachedSpaceSources.size(), 1u);

  // After a stage change the old sources are forgotten; with the template loaded the next play returns its
  // new source at once.
  player->Init(2);
  EXPECT_TRUE(player->cachedSpaceSources.empty());
  AudioSource* fresh = player->PlayAndGetSpaceSound("btn", false, c->transform());
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, source);
  EXPECT_TRUE(fresh->isPlaying());
  EXPECT_EQ(player->cachedSpaceSources.size(), 1u);
}

TEST_F(SoundPlayerTest, MissingSpaceSoundTemplateWarnsAndPlaysNothing) {
  // The process id in the name keeps test runs that go on at the same time out of each other's
  // folder.
  std::filesystem::path empty = std::filesystem::temp_directory_path() / ("kr_sound_" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  // The folder is changed before the first positional sound, the call that needs the template, so
  // the load meets a folder without it.
  engine::AssetStore::SetDataFolder(empty.string());
  LogRecorder log;
  player->SpacePlaySound("btn", root->transform());
  host.Step(5);
  EXPECT_TRUE(player->cachedSpaceSources.empty());
  // One request gives exactly one warning, even over several frames, so the failed load is not
  // tried again on each step.
  EXPECT_EQ(log.Count(engine::LogType::Warning, "[SoundPlayer]"), 1);
  std::filesystem::remove_all(empty);
}

// Init runs at every stage change, so it must not add a second handler. The event is global and
// may have other listeners, so counts are compared with the one taken at the start.
TEST_F(SoundPlayerTest, DeviceHandlerIsRegisteredOnceAndUsesTheCurrentMusic) {
  auto& changed = engine::AudioSettings::OnAudioConfigurationChanged();
  const size_t before = changed.Count();
  player->Init(1);
  player->Init(1);
  player->Init(2);
  EXPECT_EQ(changed.Count(), before + 1);

  player->PlayBGM("theme_b", false);
  // A volume unlike the registered 0.8 proves below that the handler set the volume again and did
  // not just leave it.
  player->SetBGMVolume(0.1f);
  LogRecorder log;
  // The handler changes the global audio configuration, so the old one is kept and put back at the
  // end for later tests.
  const engine::AudioConfiguration original = engine::AudioSettings::GetConfiguration();
  engine::AudioSettings::NotifyConfigurationChanged(true);
  host.Step();
  EXPECT_EQ(log.Count(engine::LogType::Info, "Device was changed"), 1);
  EXPECT_EQ(engine::AudioSettings::GetConfiguration().dspBufferSize, 64);
  // The volume comes from the music playing now, not from the stage the handler was registered at.
  EXPECT_FLOAT_EQ(player->BGMSource->volume(), 0.8f);
  EXPECT_TRUE(player->BGMSource->isPlaying());
  EXPECT_EQ(player->bgmKey, "theme_b");
  host.Step();  // the reset raises the event once more
  EXPECT_EQ(log.Count(engine::LogType::Info, "Reset was called"), 1);
  EXPECT_TRUE(player->BGMSource->isPlaying());
  // The step lets whatever this reset sets off finish while the player still exists.
  engine::AudioSettings::Reset(original);
  host.Step();

  player.reset();  // a player that goes takes its handler with it
  EXPECT_EQ(changed.Count(), before);
}

// Load starts afresh: keys missing from the new list are gone and the effect cache is emptied. A
// repeated key logs one error and its later entry is ignored.
TEST_F(SoundPlayerTest, LoadRebuildsTheMapsAndKeepsTheFirstOfADuplicateKey) {
  player->PlaySound("btn");
  LogRecorder log;
  // The two btn entries differ in both clip and volume, so the checks can tell which won: the
  // first, with the get clip and 0.2.
  player->soundDatas = {{"btn", &get, 0.2f}, {"btn", &btn, 1}, {"loop", &boil, 1}};
  player->Load();
  EXPECT_EQ(log.Count(engine::LogType::Error, "[SoundPlayer]"), 1);
  EXPECT_EQ(player->GetSoundData("btn"), &get);
  EXPECT_FLOAT_EQ(player->SoundDataDic.at("btn").Volume, 0.2f);
  EXPECT_EQ(player->GetSoundData("get"), nullptr);
  EXPECT_TRUE(player->cachedSources.empty());
}

// Stands outside the fixture because the player must come from Create with its shipped sound list,
// not from the hand-made one.
TEST(SoundPlayerData, DefaultAssetRegistersEveryKeyTheGamePlays) {
  engine::HeadlessHost host;
  engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/data");
  // A coroutine needs a component to run on, so a bare Behaviour serves as its owner.
  auto* runner = engine::GameObject::Create("Runner")->AddComponent<engine::Behaviour>();
  runner->StartCoroutine(SoundPlayer::Create());
  ASSERT_TRUE(host.StepUntil([] { return SoundPlayer::IsCreate(); }, 30));
  SoundPlayer* player = SoundPlayer::Instance();

  // Lookup is by exact text, so these strings have to match the registered keys letter for letter,
  // odd spellings included.
  const char* effects[] = {
      "btn", "get", "LevelUp", "OpenObject", "OpenFacility", "ManagerAppear", "NewStudent", "Meow", "OneTimeStart",
      "OneTimeClear", "effect_get_coin", "effect_currency_get", "effect_trophy_optain", "effect_achieve_clear",
      "effect_bus", "effect_cat_sleep", "sound_cafeteria", "effect_minigame_start_popup",
      "effect_minigame_boxopen_reward", "effect_minigame_boxopen_no_reward", "effect_minigame_boxopen_lost_bag",
      "effect_minigame_dig", "effect_minigame_dig_crop", "effect_minigame_dig_crop_collect",
      "effect_minigame_chemistry_element", "effect_minigame_chemistry_collect", "effect_minigame_chemistry_wrong",
      "effect_minigame_chemistry_boil", "LuckyBeed_SelectGood", "LuckyBeed_Success", "LuckyBeed_Fail",
      "seasonal_auto_activate", "seasonal_faclility_upgrade", "seasonal_faclility_multiple", "seasonal_milestone",
      "seasonal_missionclear"};
  for (const char* key : effects) {
    SCOPED_TRACE(key);
    ASSERT_NE(player->GetSoundData(key), nullptr);
    EXPECT_GT(player->GetSoundData(key)->length(), 0.0f);
  }
  // Music is registered without a clip and loaded by its key: the keys the stage, theme and minigame tables
  // name, and the two fall-backs.
  const char* music[] = {"stage1_bgm", "stage2_bgm", "stage3_bgm", "bgm", "minigame_01_bgm", "minigame_02_bgm",
                         "minigame_03_bgm", "minigame_04_bgm", "seasonal_10001_bgm"};
  for (const char* key : music) {
    SCOPED_TRACE(key);
    // GetSoundData would return null for music that is not loaded yet, so the map itself is asked
    // whether the key is registered.
    ASSERT_EQ(player->SoundDataDic.count(key), 1u);
    EXPECT_TRUE(engine::AssetStore::Exists(key));
  }
  EXPECT_TRUE(engine::AssetStore::Exists(SoundPlayer::SpaceSoundKey));

  player->SetRoot(engine::GameObject::Create("GameRoot")->transform());
  player->PlayBGM("bgm", false);
  ASSERT_TRUE(host.StepUntil([&] { return player->bgmKey == "bgm"; }, 10));
  host.Step(60);
  EXPECT_TRUE(player->BGMSource->isPlaying());
  // The instance is static and would outlive this test's host, so it is cleared while the engine
  // is still up.
  SoundPlayer::s_Instance.Reset();
}

}  // namespace
}  // namespace Kestrune
