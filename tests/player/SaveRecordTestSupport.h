#pragma once

// A save test with its own data folder, a standing clock, the player-data world with design rows for the shop's
// packages, and buffers edited through the object form.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/CatalogueTables.h"
#include "engine/base/DateTime.h"
#include "player/PlayerDataWorld.h"
#include "player/SaveFolder.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"

namespace playertest {

class SaveRecordTest : public ::testing::Test {
 protected:
  using Edit = std::function<void(Kestrune::Data::UserDataT&)>;

  SaveRecordTest() {
    // Package 1 lasts an hour, package 2 never ends, package 3 lasts half an hour.
    for (auto [index, minutes] : {std::pair{1, 60}, {2, 0}, {3, 30}}) {
      auto& row = AddRow<Kestrune::Package_Data>(world.tables, std::to_string(index));
      row.set_index(index);
      row.set_time(minutes);
    }
    world.tables.Load();
  }

  static engine::DateTime Now() { return engine::DateTime(2025, 6, 1, 12, 0, 0); }

  // The buffer of a save of `u`, changed through its object form by `edit` and packed again.
  static std::vector<uint8_t> Edited(Kestrune::UserDataSystem& u, const Edit& edit) {
    auto bytes = u.BuildSaveBuffer();
    std::unique_ptr<Kestrune::Data::UserDataT> object(Kestrune::Data::GetUserData(bytes.data())->UnPack());
    edit(*object);
    auto fbb = Kestrune::Data::NewSaveBuilder();
    return Kestrune::Data::FinishSave(fbb, Kestrune::Data::UserData::Pack(fbb, object.get()));
  }
  static std::unique_ptr<Kestrune::Data::UserDataT> Unpacked(const std::vector<uint8_t>& bytes) {
    return std::unique_ptr<Kestrune::Data::UserDataT>(Kestrune::Data::GetUserData(bytes.data())->UnPack());
  }
  // The root of the file on disk, kept readable in `bytes`.
  const Kestrune::Data::UserData* MasterRoot(std::vector<uint8_t>& bytes) const {
    bytes = SaveFolder::Read(folder.Master());
    auto read = Kestrune::Data::ReadUserData(bytes);
    EXPECT_TRUE(read) << "Master.dat does not verify";
    return read.root;
  }

  FixedClock clock{Now()};
  SaveFolder folder;
  PlayerDataWorld world;
};

}  // namespace playertest
