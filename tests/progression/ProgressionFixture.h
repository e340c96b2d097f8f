#pragma once

// What the mission tests start from: the log's warnings and errors captured, the analytics record empty, and
// the game's system registry emptied again afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/GameSystems.h"
#include "services/KrAnalyticsProp.h"

namespace Kestrune::progressiontest {

class ProgressionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    logId_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& message) {
      if (type == engine::LogType::Warning) warnings.push_back(message);
      if (type == engine::LogType::Error) errors.push_back(message);
    });
    KrAnalyticsProp::ClearRecord();
  }
  void TearDown() override {
    engine::Log::Unsubscribe(logId_);
    GameSystems::Current() = GameSystems();
  }

  std::vector<std::string> warnings, errors;

 private:
  int logId_ = 0;
};

}  // namespace Kestrune::progressiontest
