#pragma once

#include <string_view>

#include "engine/math/Color.h"

namespace engine {

// How art that does not exist yet is drawn: a shape in a colour of its own, with its name on it, so that
// screens and the map are readable before any picture is made.
class Placeholder {
 public:
  // A colour derived from the name alone: the same name always gets the same colour, on every machine;
  // opaque, neither very dark nor very pale. Names of one family told apart by a number at their end
  // ("Icon_Currency_01", "Icon_Currency_02") take hues far apart around their family's (the numbers 0 to n no
  // closer than 180/n degrees), so that art a player tells apart by its look (the currencies) differs at a glance.
  static Color ColorOf(std::string_view name);
  // The colour a name is written in on that colour: black on light colours, white on dark ones.
  static Color LabelColorOn(Color background);
};

}  // namespace engine
