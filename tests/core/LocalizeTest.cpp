#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "game/GameRootLanguage.h"
#include "player/UserDataSystem.h"

namespace Kestrune {
namespace {

// Builds the key dictionary of rows made in the test, which must all be well formed.
void LoadClean(TableBase& table) {
  std::vector<TableError> errors;
  table.Load(errors);
  EXPECT_TRUE(errors.empty()) << errors[0].ToString();
}

using LocalizeExtension::GetFormat;
using LocalizeExtension::GetString;

// A player whose language the texts follow for the length of a test.
class LocalizeTest : public ::testing::Test {
 protected:
  UserDataSystem user;
  Localize table;

  void SetUp() override { GameRootLanguage::SetUserData(&user); }
  void TearDown() override { GameRootLanguage::SetUserData(nullptr); }

  LocalizeData& AddRow(const std::string& key) {
    auto* row = static_cast<LocalizeData*>(table.AppendRow());
    row->set_idx(key);
    table.FirstKey().push_back(key);
    return *row;
  }
};

TEST_F(LocalizeTest, EachLanguageReadsItsColumnOrEnglish) {
  // Every cell holds the name of its own column, so the text shows which column was served.
  LocalizeData& row = AddRow("probe");
  for (const ColumnDesc& c : LocalizeData::Schema().columns) *static_cast<std::string*>(c.storage(&row)) = c.name;
  LoadClean(table);

  const std::vector<Config::Language> ownColumn = {Config::Language::ko,   Config::Language::ja, Config::Language::es,
                                                   Config::Language::ptbr, Config::Language::tw, Config::Language::ru};
  for (const auto& e : EnumNames<Config::Language>::entries) {
    user.Language = e.value;
    bool own = std::find(ownColumn.begin(), ownColumn.end(), e.value) != ownColumn.end();
    // de, fr, th and the others have columns in the table, yet get the English text.
    EXPECT_EQ(GetString(&table, "probe"), own ? e.name : "en") << e.name;
  }
}

TEST_F(LocalizeTest, AnEmptyCellStaysEmptyAndAMissingKeyShowsItself) {
  LocalizeData& row = AddRow("greeting");
  row.set_en("Hello");
  row.set_ja("");
  LoadClean(table);

  user.Language = Config::Language::ja;
  EXPECT_EQ(GetString(&table, "greeting"), "") << "no fall-back to English for one missing translation";
  user.Language = Config::Language::en;
  EXPECT_EQ(GetString(&table, "greeting"), "Hello");

  EXPECT_EQ(GetString(&table, "abc"), "empty!!abc");
  EXPECT_EQ(GetString(&table, ""), "empty!!");
  EXPECT_EQ(GetString(nullptr, "abc"), "empty!!abc") << "no table loaded";
  EXPECT_EQ(GetFormat(&table, "abc", 1), "empty!!abc");
  EXPECT_EQ(GetFormat(&table, "gold{0}", 1), "empty!!gold{0}") << "a missing key is shown, not formatted";

  // Without player data (before it has loaded) the texts are English.
  GameRootLanguage::SetUserData(nullptr);
  EXPECT_EQ(GetString(&table, "greeting"), "Hello");
}

TEST_F(LocalizeTest, FormatFillsPlaceholdersWithTheirSpecifiers) {
  AddRow("time").set_en("{0:D2}:{1:00}");
  AddRow("rate").set_en("x{0:0.##}");
  AddRow("pair").set_en("{1} before {0}");
  AddRow("two").set_en("{0} of {1}");
  AddRow("money").set_en("{0:N0} gold");
  AddRow("braces").set_en("{{0}} is {0}");
  LocalizeData& local = AddRow("local");
  local.set_en("{0}");
  local.set_ko("{0}명");
  LoadClean(table);

  EXPECT_EQ(GetFormat(&table, "time", 5, 7), "05:07");
  EXPECT_EQ(GetFormat(&table, "rate", 1.5f), "x1.5");
  EXPECT_EQ(GetFormat(&table, "rate", 2.0), "x2");
  EXPECT_EQ(GetFormat(&table, "rate", 0.125), "x0.13");
  EXPECT_EQ(GetFormat(&table, "pair", "a", std::string("b")), "b before a");
  EXPECT_EQ(GetFormat(&table, "money", *engine::BigInteger::TryParse("12345678901234567890")),
            "12,345,678,901,234,567,890 gold");
  EXPECT_EQ(GetFormat(&table, "braces", 3), "{0} is 3");
  user.Language = Config::Language::ko;
  EXPECT_EQ(GetFormat(&table, "local", 4), "4명") << "the format is the player's language's text";
  user.Language = Config::Language::en;

  // A text that needs more arguments than it is given is a data error of the text: the rest stays visible and a
  // warning names it, and nothing is read past the arguments.
  std::vector<std::string> warnings;
  int id = engine::Log::Subscribe([&](engine::LogType type, const std::string& m) {
    if (type == engine::LogType::Warning) warnings.push_back(m);
  });
  std::string text = GetFormat(&table, "two", 3);
  engine::Log::Unsubscribe(id);
  EXPECT_EQ(text, "3 of {1}");
  EXPECT_FALSE(warnings.empty());
}

TEST_F(LocalizeTest, TheDeviceLocalePicksTheFirstLanguageOnlyByExactName) {
  struct Case {
    const char* device;
    Config::Language language;
  };
  for (Case c : {Case{"ko", Config::Language::ko}, Case{"ptbr", Config::Language::ptbr}, Case{"ua", Config::Language::ua},
                 Case{"ko-KR", Config::Language::en}, Case{"KO", Config::Language::en}, Case{"", Config::Language::en},
                 Case{"27", Config::Language::en}}) {
    GameRootLanguage root;
    UserDataSystem fresh;
    fresh.Language = Config::Language::ru;
    root.SetNativeLanguage(fresh, c.device);
    EXPECT_EQ(fresh.Language, c.language) << "'" << c.device << "'";
  }

  // The device's code is read once: a later restart at stage 1 keeps the language it chose.
  GameRootLanguage root;
  root.SetNativeLanguage(user, "ja");
  root.SetNativeLanguage(user, "es");
  EXPECT_EQ(root.LocaleCode, "ja");
  EXPECT_EQ(user.Language, Config::Language::ja);

  std::vector<std::string> lines;
  int id = engine::Log::Subscribe([&](engine::LogType, const std::string& m) { lines.push_back(m); });
  GameRootLanguage::ChangeLanguage(Config::Language::tw);
  engine::Log::Unsubscribe(id);
  EXPECT_EQ(user.Language, Config::Language::tw);
  EXPECT_EQ(GameRootLanguage::CurrentLanguage(), Config::Language::tw);
  EXPECT_EQ(lines, (std::vector<std::string>{"Lang tw"}));
}

TEST_F(LocalizeTest, DefaultTextsHaveEnglishAndTheFallBackShows) {
  const char* dir = std::getenv("KR_DATA_DIR");
  ASSERT_NE(dir, nullptr);
  std::vector<TableError> errors;
  ASSERT_TRUE(ReadTableFile(std::filesystem::path(dir) / "tables" / "Localize.json", table, errors))
      << errors[0].ToString();
  table.Load(errors);
  ASSERT_TRUE(errors.empty()) << errors[0].ToString();
  EXPECT_EQ(table.GetKeys().size(), table.DataList().size()) << "a text key is listed twice";
  for (const auto& row : table.DataList()) EXPECT_FALSE(row->en().empty()) << row->idx();

  // Texts the core library names itself.
  for (const char* key : {"str_okay", "str_move"}) {
    const LocalizeData* row = table.GetData(key);
    ASSERT_NE(row, nullptr) << key;
    user.Language = Config::Language::ko;
    EXPECT_EQ(GetString(&table, key), row->ko());
    EXPECT_NE(row->ko(), row->en());
    user.Language = Config::Language::de;
    EXPECT_NE(row->de(), row->en()) << "the German cell differs, so serving English is visible";
    EXPECT_EQ(GetString(&table, key), row->en());
  }
}

}  // namespace
}  // namespace Kestrune
