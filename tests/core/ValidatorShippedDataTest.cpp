/*
 * Runs ValidateDataFolder over the shipped data folder and fails with the full list of problems if
 * it reports one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/tables/CatalogueTables.h"
#include "core/tables/TableValidator.h"

namespace Kestrune {
namespace {

std::filesystem::path DataDir() {
  if (const char* dir = std::getenv("KR_DATA_DIR")) return dir;
  // Three parents up from tests/core/ValidatorShippedDataTest.cpp is the folder that holds tests
  // and data.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
}

TEST(ValidatorShippedData, EveryTableLoadsAndKeepsItsRules) {
  Tables tables;
  auto errors = ValidateDataFolder(DataDir(), tables);
  std::string all;
  for (auto& e : errors) all += e.ToString() + "\n";
  EXPECT_TRUE(errors.empty()) << errors.size() << " problems:\n" << all;
}

}  // namespace
}  // namespace Kestrune
