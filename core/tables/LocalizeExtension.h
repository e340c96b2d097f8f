#pragma once

#include <array>
#include <span>
#include <string>

#include "core/config/Config.h"
#include "core/tables/Localize.h"
#include "engine/base/CompositeFormatter.h"

namespace Kestrune::LocalizeExtension {

// The text of `key` in the player's language. A language without a column of its own gets the English text;
// an empty cell in a language's own column stays empty. A missing key (or no table) gives "empty!!" + key.
std::string GetString(const Localize* tableData, const std::string& key);

// The text of `key` used as a composite format ("{0}", "{1:00}", "{0:N0}") and filled with `args`. A missing key
// comes back as "empty!!" + key, unformatted.
std::string GetFormatList(const Localize* tableData, const std::string& key, std::span<const engine::FormatArg> args);
template <class... A>
std::string GetFormat(const Localize* tableData, const std::string& key, const A&... args) {
  const std::array<engine::FormatArg, sizeof...(A)> list{engine::FormatArg(args)...};
  return GetFormatList(tableData, key, list);
}

}  // namespace Kestrune::LocalizeExtension
