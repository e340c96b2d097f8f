/*
 * Registers the Localize table and turns a text key into the string for the current language,
 * optionally filled with arguments. The language is read on each call, so a text fetched after a
 * language change comes from the new column.
 */
#include "core/tables/LocalizeExtension.h"

#include "game/GameRootLanguage.h"

namespace Kestrune {

KR_REGISTER_TABLE(Localize);

namespace LocalizeExtension {

namespace {
const std::string& Column(const LocalizeData& row, Config::Language language) {
  using L = Config::Language;
  switch (language) {
    case L::ko: return row.ko();
    case L::ja: return row.ja();
    case L::es: return row.es();
    case L::ptbr: return row.ptbr();
    case L::tw: return row.tw();
    case L::ru: return row.ru();
    // English lands here, and so does any language without a case above. Columns such as de and fr
    // exist in the table but are not read until they get a case.
    default: return row.en();
  }
}

}  // namespace

std::string GetString(const Localize* tableData, const std::string& key) {
  const LocalizeData* row = tableData ? tableData->GetData(key) : nullptr;
  if (!row) return "empty!!" + key;
  // Column returns a reference into the row; returning by value gives the caller its own copy.
  return Column(*row, GameRootLanguage::CurrentLanguage());
}

std::string GetFormatList(const Localize* tableData, const std::string& key, std::span<const engine::FormatArg> args) {
  // A missing key's stand-in is shown as it is, even when the key itself holds braces.
  if (!tableData || !tableData->GetData(key)) return "empty!!" + key;
  return engine::CompositeFormatter::FormatList(GetString(tableData, key), args);
}

}  // namespace LocalizeExtension
}  // namespace Kestrune
