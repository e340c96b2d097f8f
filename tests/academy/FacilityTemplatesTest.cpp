// The facility rooms as the shipped stage templates author them, against their stage's design tables: the checks
// an authoring pass would make, so that a room whose objects, seats or line do not match its rows fails here and
// not in play.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

std::filesystem::path Data() { return std::filesystem::path(KR_SOURCE_DIR) / "data"; }

// Exceptions are left on (the third argument), so a file that is missing or malformed throws here
// instead of passing an empty document on to the checks.
json Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  return json::parse(in, nullptr, true, /*ignore_comments=*/true);
}

// The rows of a table as objects by column name.
std::vector<json> Rows(const std::string& table) {
  const json t = Load(Data() / "tables" / (table + ".json"));
  std::vector<json> rows;
  for (const auto& r : t["rows"]) {
    json row;
    // Cells pair with columns by position: columns [index, stage] over the row [4, 2] give {index:
    // 4, stage: 2}. A row therefore needs at least as many cells as there are columns.
    for (size_t i = 0; i < t["columns"].size(); ++i) row[t["columns"][i].get<std::string>()] = r[i];
    rows.push_back(row);
  }
  return rows;
}

int CountWhere(const std::string& table, const std::string& column, int value) {
  int n = 0;
  for (const json& row : Rows(table))
    if (row[column] == value) ++n;
  return n;
}

// The fields of every component of `type` in a template tree.
std::vector<json> Components(const json& node, const std::string& type) {
  std::vector<json> found;
  // A std::function so that the lambda can call itself. A node's own components come before those
  // of its children, and a component without fields still counts, as an empty object.
  std::function<void(const json&)> walk = [&](const json& n) {
    if (n.contains("components"))
      for (const auto& c : n["components"])
        if (c.value("type", "") == type) found.push_back(c.value("fields", json::object()));
    if (n.contains("children"))
      for (const auto& child : n["children"]) walk(child);
  };
  walk(node);
  return found;
}

struct Room {
  const char* component;
  const char* info;
  const char* upgrade;
  const char* upgradeKey;
};

TEST(FacilityTemplates, EachStagesLibraryAndStoreMatchTheirRows) {
  const Room rooms[] = {
      {"InGameRoomLibrary", "Library_Info", "Library_Upgrade", "library_index"},
      {"InGameRoomStore", "Store_Info", "Store_Upgrade", "store_index"},
  };
  for (int stage = 1; stage <= 3; ++stage) {
    const std::string name = "Stage_00" + std::to_string(stage) + ".json";
    const json tree = Load(Data() / name)["root"];
    for (const Room& room : rooms) {
      SCOPED_TRACE(name + " " + room.component);
      const auto found = Components(tree, room.component);
      // Fatal, because found[0] is read next. A second component of the kind in the same stage
      // fails as well.
      ASSERT_EQ(found.size(), 1u);
      const json& f = found[0];
      // Stays null when no row has this stage, which the assertion after the loop catches before
      // any column is read.
      json row;
      for (const json& r : Rows(room.info))
        if (r["stage"] == stage) row = r;
      ASSERT_FALSE(row.is_null()) << "the stage has a row";
      // The row's index, not the stage number, is the key into the upgrade and seat tables below.
      const int index = row["index"];
      EXPECT_EQ(f.value("Index", 0), index);
      ASSERT_TRUE(f.contains("waitSpotList") && !f["waitSpotList"].empty());
      EXPECT_EQ(f["waitSpotList"][0]["spotList"].size(), row["max_student"].get<size_t>()) << "a line of max_student";
      // The expected count comes from the table: three upgrade rows with this index ask for three
      // objList entries, so adding a row means authoring another object.
      const size_t objects = static_cast<size_t>(CountWhere(room.upgrade, room.upgradeKey, index));
      ASSERT_TRUE(f.contains("objList"));
      EXPECT_EQ(f["objList"].size(), objects) << "one object entry per upgrade row";
      for (const auto& entry : f["objList"]) EXPECT_FALSE(entry["DecoList"].empty()) << "each with its decorations";
      for (const char* point : {"openObject", "closeObject", "unlockMoneyTrans", "TransferTrans", "FocusTrans"})
        EXPECT_TRUE(f.contains(point)) << point;
      EXPECT_FALSE(f["exitPointList"].empty());
      EXPECT_FALSE(f["enterPointList"].empty());
      if (std::string(room.component) == "InGameRoomLibrary") {
        // The first seat has no row of its own, hence the one added: five seat rows ask for six
        // slots.
        EXPECT_EQ(f["slotList"].size(), static_cast<size_t>(CountWhere("Library_Seat", "library_index", index) + 1))
            << "a seat per seat row, and the first";
      } else {
        EXPECT_EQ(f["slotList"].size(), 1u) << "one counter";
        EXPECT_TRUE(f.contains("entranceTrans") && f.contains("csTrans"));
        for (const auto& entry : f["objList"]) EXPECT_TRUE(entry.contains("viewTrans") && entry.contains("direction"));
      }
    }
  }
}

}  // namespace
