// The shipped cafeterias, libraries and stores against the templates of their panels: every object of a room has
// an entry (the panels index entries and objects alike), every table or seat level has a picture, and every icon
// the panels name is in the icon atlas of the room's stage.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

std::filesystem::path Data() { return std::filesystem::path(KR_SOURCE_DIR) / "data"; }

json Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  return json::parse(in, nullptr, true, /*ignore_comments=*/true);
}

std::vector<json> Rows(const std::string& table) {
  const json t = Load(Data() / "tables" / (table + ".json"));
  std::vector<json> rows;
  for (const auto& r : t["rows"]) {
    json row;
    for (size_t i = 0; i < t["columns"].size(); ++i) row[t["columns"][i].get<std::string>()] = r[i];
    rows.push_back(row);
  }
  return rows;
}

// Rows per value of `column`.
std::map<int, int> CountBy(const std::string& table, const std::string& column) {
  std::map<int, int> n;
  for (const json& row : Rows(table)) ++n[row[column].get<int>()];
  return n;
}

// The panel component's fields in a panel template.
json PanelFields(const std::string& panel) {
  const json file = Load(Data() / "UI" / "Popup" / (panel + ".json"));
  for (const auto& c : file["root"]["components"])
    if (c.value("type", "") == panel) return c["fields"];
  return json::object();
}

std::set<std::string> AtlasSprites(int stage) {
  char name[64];
  std::snprintf(name, sizeof name, "Atlas_UI_Icon_Stage_%03d.json", stage);
  const json atlas = Load(Data() / name);
  std::set<std::string> sprites;
  for (const auto& s : atlas["fields"]["sprites"]) sprites.insert(s["name"].get<std::string>());
  return sprites;
}

// The stage of each room index, from its info rows.
std::map<int, int> StageOf(const std::string& infoTable) {
  std::map<int, int> stage;
  for (const json& row : Rows(infoTable)) stage[row["index"].get<int>()] = row["stage"].get<int>();
  return stage;
}

struct Kind {
  const char* panel;
  const char* info;
  const char* upgrade;
  const char* roomColumn;
  const char* seatTable;     // table or seat rows, none for the store
  const char* seatList;
  // The icon keys of object position n (1-based) of room idx on its stage.
  std::function<std::vector<std::string>(int stage, int idx, int n)> icons;
};

TEST(ObjectRoomPanelTemplates, EveryShippedRoomFitsItsPanelAndHasItsIcons) {
  const std::vector<Kind> kinds = {
      {"PopupBottomCafeteria", "Cafeteria_Info", "Cafeteria_Upgrade", "cafeteria_index", "Cafeteria_Table",
       "tableList",
       [](int stage, int, int n) {
         return std::vector<std::string>{"Icon_Cafeteria_" + std::to_string(stage) + "_" + std::to_string(n)};
       }},
      {"PopupBottomLibrary", "Library_Info", "Library_Upgrade", "library_index", "Library_Seat", "seatList",
       [](int stage, int, int n) {
         std::vector<std::string> keys;
         for (int lv = 1; lv <= 3; ++lv)
           keys.push_back("Icon_Library_" + std::to_string(stage) + "_" + std::to_string(n) + "_" + std::to_string(lv));
         return keys;
       }},
      {"PopupBottomStore", "Store_Info", "Store_Upgrade", "store_index", nullptr, nullptr,
       [](int, int idx, int n) {
         return std::vector<std::string>{"Icon_Store_" + std::to_string(idx) + "_" + std::to_string(n)};
       }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.panel);
    const json fields = PanelFields(kind.panel);
    ASSERT_TRUE(fields.contains("objItemList"));
    const size_t entries = fields["objItemList"].size();
    const std::map<int, int> objects = CountBy(kind.upgrade, kind.roomColumn);
    const std::map<int, int> seats = kind.seatTable ? CountBy(kind.seatTable, kind.seatTable == std::string("Library_Seat")
                                                                                  ? "library_index"
                                                                                  : "cafeteria_index")
                                                    : std::map<int, int>{};
    for (const auto& [idx, stage] : StageOf(kind.info)) {
      SCOPED_TRACE("room " + std::to_string(idx));
      const auto it = objects.find(idx);
      ASSERT_NE(it, objects.end()) << "a room without objects";
      EXPECT_LE(static_cast<size_t>(it->second), entries) << "more objects than entries";
      if (kind.seatList) {
        // Levels 1 to rows + 1 are bought; the panel shows picture i for i up to that maximum.
        const auto s = seats.find(idx);
        ASSERT_NE(s, seats.end());
        EXPECT_GE(fields[kind.seatList].size(), static_cast<size_t>(s->second + 2)) << "a level without its picture";
      }
      const std::set<std::string> sprites = AtlasSprites(stage);
      for (int n = 1; n <= it->second; ++n)
        for (const std::string& key : kind.icons(stage, idx, n)) EXPECT_TRUE(sprites.count(key)) << key;
    }
  }
}

// Every shipped house fits the dormitory panel (its objects, its bed places: none of the shipped houses has bunk
// beds), has its icons in its stage's atlas, and every office's houses fit the office panel's rows.
TEST(ObjectRoomPanelTemplates, EveryShippedHouseAndOfficeFitsItsPanelAndHasItsIcons) {
  const json dormitory = PanelFields("PopupBottomDormitory");
  const json office = PanelFields("PopupBottomPrefect");
  ASSERT_TRUE(dormitory.contains("objItemList") && dormitory.contains("bedList") && office.contains("itemList"));
  const std::map<int, int> objects = CountBy("House_Upgrade", "house_index");
  const std::map<int, int> beds = CountBy("House_Bed", "house_index");
  for (const json& office_row : Rows("House_Supervisor")) {
    const int stage = office_row["stage"].get<int>();
    SCOPED_TRACE("office " + std::to_string(office_row["index"].get<int>()));
    EXPECT_LE(office_row["house_index"].size(), office["itemList"].size()) << "more houses than rows";
    const std::set<std::string> sprites = AtlasSprites(stage);
    for (const auto& h : office_row["house_index"]) {
      const int house = h.get<int>();
      SCOPED_TRACE("house " + std::to_string(house));
      const auto o = objects.find(house);
      ASSERT_NE(o, objects.end());
      EXPECT_LE(static_cast<size_t>(o->second), dormitory["objItemList"].size());
      const auto b = beds.find(house);
      const int maxBed = (b == beds.end() ? 0 : b->second) + 1;
      EXPECT_LE(static_cast<size_t>(maxBed), dormitory["bedList"].size()) << "more bed places than the template";
      for (int n = 1; n <= o->second; ++n)
        for (int lv = 1; lv <= 3; ++lv) {
          const std::string key = "Icon_House_" + std::to_string(stage) + "_" + std::to_string(n) + "_" + std::to_string(lv);
          EXPECT_TRUE(sprites.count(key)) << key;
        }
    }
  }
}

}  // namespace
