/*
 * Checks how design tables are read from JSON text, looked up by key, collected in a Tables
 * registry and reported on when the data is wrong. The probe tables cover an int key, a pair key,
 * a text key and a variant of another table. Data takes two steps: reading fills the rows, and
 * Load then builds the key lookup, with both adding to a list of errors instead of stopping the
 * program. The registry tests do the same for a whole list of tables, where one bad entry must not
 * keep the others out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/tables/Tables.h"
#include "core/util/ExceptionManager.h"
#include "engine/testing/HeadlessHost.h"
#include "UIBaseFixtures.h"

namespace Kestrune {
namespace {

// Has one column of each supported kind that these tests need. The big number is held as bytes in
// _price, and the price accessor converts them.
class Probe_RowData {
  KR_TABLE_ROW(Probe_RowData, (int, index), (string, name), (float, speed), (IntList, rewards),
               (StringList, ments), (BigInt, price))
};
KR_TABLE(Probe_Row, int)

class Probe_PairData {
  // For a PairKey table the first two columns form the key, so a row is found by level and kind
  // together.
  KR_TABLE_ROW(Probe_PairData, (int, level), (int, kind), (int, value))
};
KR_TABLE(Probe_Pair, PairKey)

class Probe_TextData {
  KR_TABLE_ROW(Probe_TextData, (string, index), (int, value))
};
KR_TABLE(Probe_Text, std::string)
KR_AB_TABLE(AB_Probe_Pair, Probe_Pair)

KR_REGISTER_TABLE(Probe_Row);
KR_REGISTER_TABLE(Probe_Pair);
KR_REGISTER_TABLE(AB_Probe_Pair);

// Reads the text and builds the key lookup in one go. The result of reading is not looked at, so
// Load runs even after a failed read and the caller finds the errors of both steps in one list.
template <class T>
std::unique_ptr<T> Read(const std::string& text, std::vector<TableError>& errors) {
  auto t = std::make_unique<T>();
  ReadTableText(text, *t, errors);
  t->Load(errors);
  return t;
}

// Columns are matched by name, so the file may list them in another order than the class. The
// second row repeats key 7: it stays in DataList at index 1, but GetData(7) gives the first row
// and GetKeys lists 7 once.
TEST(Tables, RowsLoadIntoTheirColumnsAndTheFirstKeyWins) {
  std::vector<TableError> errors;
  // A price may be written as text, which lets it exceed what a JSON number holds exactly, or as a
  // plain number such as 5.
  auto t = Read<Probe_Row>(R"({"columns": ["name", "index", "speed", "rewards", "ments", "price"],
    "rows": [["first", 7, 1.5, [1, 2], ["a"], "123456789012345678901234567890"],
             ["second", 7, 2, [], [], 5],
             ["third", 8, 0, [3], [], "-1"]]})",
                           errors);
  // The text after the assertion is built on failure alone, so errors[0] is not touched when the
  // list is empty.
  ASSERT_TRUE(errors.empty()) << errors[0].ToString();
  ASSERT_EQ(t->DataList().size(), 3u);
  EXPECT_EQ(t->GetData(7)->name(), "first");
  EXPECT_EQ(t->GetData(8)->name(), "third");
  EXPECT_EQ(t->GetData(9), nullptr);
  EXPECT_EQ(t->GetKeys(), (std::vector<int>{7, 8}));
  EXPECT_FLOAT_EQ(t->GetData(7)->speed(), 1.5f);
  EXPECT_EQ(t->GetData(7)->price().ToString(), "123456789012345678901234567890");
  EXPECT_EQ(t->DataList()[1]->price().ToString(), "5");
  EXPECT_EQ(t->GetData(8)->price().ToString(), "-1");
  // A list accessor hands out the stored list itself.
  t->GetData(7)->rewards().push_back(9);
  EXPECT_EQ(t->GetData(7)->rewards(), (IntList{1, 2, 9}));
}

TEST(Tables, PairKeysAreOrderedAndVariantsStayApart) {
  std::vector<TableError> errors;
  auto t = Read<Probe_Pair>(R"({"columns": ["level", "kind", "value"], "rows": [[1, 2, 10], [2, 1, 20]]})", errors);
  ASSERT_TRUE(errors.empty());
  EXPECT_EQ(t->GetData({1, 2})->value(), 10);
  EXPECT_EQ(t->GetData({2, 1})->value(), 20);
  EXPECT_EQ(t->GetData({1, 1}), nullptr);

  // GetTableForce searches tableList itself, while GetTable asks the registry that Load fills.
  // Both go by exact type: a variant derives from its base, yet asking for the base does not
  // return it.
  Tables tables;
  tables.tableList.push_back(std::make_shared<AB_Probe_Pair>());
  EXPECT_EQ(tables.GetTableForce<Probe_Pair>(), nullptr) << "a variant is not its base";
  EXPECT_NE(tables.GetTableForce<AB_Probe_Pair>(), nullptr);
  EXPECT_EQ(tables.GetTable<AB_Probe_Pair>(), nullptr) << "not registered before Load";
  tables.tableList.push_back(std::make_shared<Probe_Pair>());
  tables.Load();
  EXPECT_FALSE(tables.HasErrors());
  EXPECT_NE(tables.GetTable<Probe_Pair>(), static_cast<Probe_Pair*>(tables.GetTable<AB_Probe_Pair>()));
  EXPECT_EQ(std::string(tables.GetTable<Probe_Pair>()->TableName()), "Probe_Pair");
}

// Spaces around the number and one sign are accepted, and everything else must be digits within
// the int range. So 2147483648 is refused as one past the largest int, while -2147483648 is just
// the smallest.
TEST(Tables, KeyTextsParseWithSignAndSpaces) {
  struct Case {
    std::string text;
    std::optional<int> value;
  };
  for (const Case& c : {Case{"12", 12}, Case{" 12 ", 12}, Case{"+12", 12}, Case{"-3", -3}, Case{"", std::nullopt},
                        Case{"1 2", std::nullopt}, Case{"12x", std::nullopt}, Case{"2147483648", std::nullopt},
                        Case{"-2147483648", INT32_MIN}, Case{"+", std::nullopt}}) {
    EXPECT_EQ(ParseIntKey(c.text), c.value) << "'" << c.text << "'";
  }
}

// A file may give its keys as text lists beside the rows. Such a list must fit the rows: two rows
// with one second key, or one row with two keys, is an error, and so is a text like x for an int
// key.
TEST(Tables, ExplicitKeyListsThatDoNotFitAreDataErrors) {
  struct Case {
    const char* file;
    const char* expect;
  };
  for (const Case& c : {
           Case{R"({"columns": ["level", "kind", "value"], "rows": [[1, 2, 3], [4, 5, 6]], "secondKey": ["2"]})",
                "second key list is shorter"},
           Case{R"({"columns": ["level", "kind", "value"], "rows": [[1, 2, 3]], "firstKey": ["1", "4"],
                    "secondKey": ["2", "5"]})",
                "longer than the row list"},
           Case{R"({"columns": ["level", "kind", "value"], "rows": [[1, 2, 3]], "firstKey": ["x"]})", "does not parse"},
       }) {
    std::vector<TableError> errors;
    Read<Probe_Pair>(c.file, errors);
    ASSERT_FALSE(errors.empty()) << c.file;
    EXPECT_NE(errors[0].message.find(c.expect), std::string::npos) << errors[0].ToString();
  }
}

// Rows count from 0, and -1 marks a problem with the file or a column as a whole. The column is
// empty when no single one is to blame, as for a row with three cells under two columns. The
// number 3000000000 fails because it is above the int limit of 2147483647.
TEST(Tables, BadFilesNameTheTableRowAndColumn) {
  struct Case {
    const char* file;
    int row;
    const char* column;
  };
  for (const Case& c : {
           Case{R"({"columns": ["index", "value"], "rows": [["a", 1], ["b", "2"]]})", 1, "value"},
           Case{R"({"columns": ["index", "value", "extra"], "rows": []})", -1, "extra"},
           Case{R"({"columns": ["index"], "rows": []})", -1, "value"},
           Case{R"({"columns": ["index", "value"], "rows": [["a", 1, 2]]})", 0, ""},
           Case{R"({"columns": ["index", "value"], "rows": [["a", 3000000000]]})", 0, "value"},
           Case{R"(not json)", -1, ""},
       }) {
    std::vector<TableError> errors;
    Probe_Text t;
    EXPECT_FALSE(ReadTableText(c.file, t, errors)) << c.file;
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].table, "Probe_Text");
    EXPECT_EQ(errors[0].row, c.row) << errors[0].ToString();
    EXPECT_EQ(errors[0].column, c.column) << errors[0].ToString();
  }
  std::vector<TableError> errors;
  Probe_Row t;
  EXPECT_FALSE(ReadTableText(R"({"columns": ["index", "name", "speed", "rewards", "ments", "price"],
    "rows": [[1, "a", 0, [], [], "12x"]]})", t, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].column, "price");
}

// Three problems give three errors: the null entry, the second Probe_Pair and the key text of the
// row table. The first Probe_Pair and the row table can still be fetched.
TEST(Tables, EveryTableIsCheckedAndDuplicatesAreReported) {
  Tables tables;
  tables.tableList.push_back(std::make_shared<Probe_Pair>());
  tables.tableList.push_back(nullptr);
  tables.tableList.push_back(std::make_shared<Probe_Pair>());
  auto row = std::make_shared<Probe_Row>();
  row->FirstKey().push_back("bad");
  tables.tableList.push_back(row);
  tables.Load();
  ASSERT_EQ(tables.Errors().size(), 3u);
  EXPECT_NE(tables.GetTable<Probe_Pair>(), nullptr);
  EXPECT_NE(tables.GetTable<Probe_Row>(), nullptr) << "tables after a bad entry are still registered";

  // The list had four entries. Adding by type removes the null and both tables of that type, which
  // leaves the row table, and the new one makes two.
  tables.AddTable(typeid(Probe_Pair), std::make_shared<Probe_Pair>());
  EXPECT_EQ(tables.tableList.size(), 2u) << "the empty entry and both old Probe_Pair tables are dropped";
}

// The registry loads again when its asset is created again: each problem is reported once per load, so the
// run's error count grows by the number of problems each time, not by all the loads so far.
TEST(Tables, LoadingAgainReportsEachErrorOnce) {
  struct Case {
    const char* name;
    const char* file;
  };
  for (const Case& c : {
           Case{"a key that does not parse", R"({"columns": ["level", "kind", "value"], "rows": [[1, 2, 3], [4, 5, 6]],
                  "firstKey": ["1", "x"], "secondKey": ["2", "5"]})"},
           Case{"a cell that does not fit its column", R"({"columns": ["level", "kind", "value"],
                  "rows": [[1, 2, 3], [4, 5, "six"]]})"},
       }) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so objects and the error count do not carry over from the case
    // before.
    engine::HeadlessHost host;
    uifixtures::LogCapture log;
    auto* errorCount = engine::GameObject::Create("GameRoot")->AddComponent<ExceptionManager>();
    const auto dir = std::filesystem::temp_directory_path() / "kr_tables_reload";
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which closes the file, so its
    // text is complete on disk before ReadFolder opens it.
    std::ofstream(dir / "Probe_Pair.json") << c.file;
    std::ofstream(dir / "Probe_Row.json") << R"({"columns": ["index", "name", "speed", "rewards", "ments", "price"],
        "rows": [[1, "a", 0, [], [], 0]]})";

    Tables tables;
    tables.ReadFolder(dir, {"Probe_Row", "Probe_Pair"});
    // The folder is read once and loaded three times. The running count must go 1, 2, 3; if errors
    // were carried from load to load it would go 1, 3, 6.
    for (int load = 1; load <= 3; ++load) {
      tables.Load();
      ASSERT_EQ(tables.Errors().size(), 1u) << tables.Errors().back().ToString();
      EXPECT_EQ(tables.Errors()[0].table, "Probe_Pair");
      EXPECT_EQ(errorCount->ErrorCount, load);
      EXPECT_EQ(log.Count("Design data error"), load);
      EXPECT_NE(tables.GetTable<Probe_Row>(), nullptr);
    }
    std::filesystem::remove_all(dir);
  }
}

// The bytes are a two's complement number with the lowest byte first. A lone FF is therefore -1,
// and 255 needs a zero byte after it to hold the sign. No bytes at all read as 0.
TEST(Tables, BigIntegerBytesAtTheEdges) {
  Probe_RowData row;
  struct Case {
    std::vector<uint8_t> bytes;
    const char* value;
  };
  for (const Case& c : {Case{{0xFF}, "-1"}, Case{{0xFF, 0x00}, "255"}, Case{{}, "0"}, Case{{0x00}, "0"}}) {
    row._price = c.bytes;
    EXPECT_EQ(row.price().ToString(), c.value);
  }
  // Zero is written as a single zero byte, although an empty list would read back the same.
  row.set_price(engine::BigInteger(0));
  EXPECT_EQ(row._price, (std::vector<uint8_t>{0x00}));
  row.set_price(*engine::BigInteger::TryParse("18446744073709551616"));  // 2^64
  // Eight zero bytes and a 1 make 2^64. The top bit of the last byte is clear, so no extra sign
  // byte follows.
  EXPECT_EQ(row._price, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

}  // namespace
}  // namespace Kestrune
