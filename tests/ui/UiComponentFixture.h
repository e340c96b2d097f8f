// A small world for the UI components: a frame clock of 1/60 s, a sound player whose clips outlast any test
// (so the number of sources it made is the number of sounds played), a configuration with a few colours and
// texts in a Localize and a Currency table.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/Localize.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"

namespace Kestrune::uitest {

// The lines logged at one level while it lives.
class LogLines {
 public:
  explicit LogLines(engine::LogType type) : type_(type) {
    id_ = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t == type_) lines.push_back(m);
    });
  }
  ~LogLines() { engine::Log::Unsubscribe(id_); }
  int Count(const std::string& text) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;

 private:
  engine::LogType type_;
  int id_ = 0;
};

// A controller of one-second states, none looping unless named in `loops`.
inline std::shared_ptr<engine::AnimatorController> Controller(const std::vector<std::string>& states,
                                                              const std::vector<std::string>& loops = {}) {
  engine::AnimatorControllerData data;
  data.name = "Test";
  for (const auto& s : states) {
    engine::AnimatorStateData state;
    state.name = s;
    state.length = 1;
    for (const auto& l : loops) state.loop = state.loop || l == s;
    data.states.push_back(state);
  }
  return engine::AnimatorController::Create(std::move(data));
}

class UiWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    soundRoot = engine::GameObject::Create("Sounds");
    sound.soundDatas = {{"btn", &btnClip, 1}, {"get", &getClip, 1}, {"theme", &themeClip, 1}};
    sound.Load();
    sound.SetRoot(soundRoot->transform());
    sound.BGMSource = engine::GameObject::Create("Music")->AddComponent<engine::AudioSource>();
    SoundPlayer::s_Instance = &sound;

    config._textColorDefines = {{"Text_Active", {0, 1, 0, 1}}, {"Text_Disable", {0.5f, 0.5f, 0.5f, 1}},
                                {"Text_Event", {1, 0, 1, 1}}};
    config._imageColorDefines = {{"Img_Red", {1, 0, 0, 1}}, {"Img_Event", {0, 0, 1, 1}},
                                 {"Img_Event2", {1, 1, 0, 1}}};
    config.Load();
    Config::s_Instance = &config;

    AddText("str_error", "Something went wrong");
    AddText("str_hello", "Hello", "Annyeong");
    AddText("str_money_desc", "Gold to build the academy");
    AddText("str_ticket", "Minigame ticket");
    AddCurrency(1, "str_money", "str_money_desc");
    AddCurrency(9, "str_ticket", "str_ticket_desc");
    tables.AddTable(typeid(Localize), texts);
    tables.AddTable(typeid(Currency), currency);
    tables.Load();
    Tables::s_Instance = &tables;
  }
  void TearDown() override {
    Tables::s_Instance.Reset();
    Config::s_Instance.Reset();
    SoundPlayer::s_Instance.Reset();
  }
  void AddText(const std::string& key, const std::string& en, const std::string& ko = "") {
    auto* row = static_cast<LocalizeData*>(texts->AppendRow());
    row->set_idx(key);
    row->set_en(en);
    row->set_ko(ko);
    texts->FirstKey().push_back(key);
  }
  void AddCurrency(int idx, const std::string& name, const std::string& desc) {
    auto* row = static_cast<CurrencyData*>(currency->AppendRow());
    row->set_index(idx);
    row->set_currency_name(name);
    row->set_currency_desc(desc);
    currency->FirstKey().push_back(std::to_string(idx));
  }
  // Sounds played so far: each play takes a new source while the earlier ones still play.
  size_t SoundsPlayed() const { return sound.cachedSources.size(); }
  void Frames(int n) { host.Step(n); }
  void Seconds(double s) { host.Step(static_cast<int>(s * 60 + 0.5)); }

  // The clips outlive the engine and its sources.
  engine::AudioClip btnClip{"btn", 1000};
  engine::AudioClip getClip{"get", 1000};
  engine::AudioClip themeClip{"theme", 1000};
  engine::HeadlessHost host;
  engine::GameObject* soundRoot = nullptr;
  SoundPlayer sound;
  Config config;
  std::shared_ptr<Localize> texts = std::make_shared<Localize>();
  std::shared_ptr<Currency> currency = std::make_shared<Currency>();
  Tables tables;
};

}  // namespace Kestrune::uitest
