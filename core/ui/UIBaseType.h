#pragma once

#include "engine/assets/FieldsDecl.h"

namespace Kestrune {

// The layer kind of a screen: how the screen manager places it.
enum class UIBaseType {
  Ingame = 0,  // shown without layer handling; only its close callback is wired
  Page = 1,    // a full page on the sorting layer "Page"
  Popup = 2,   // on the sorting layer "Popup", in the manager's popup stack
  Top = 3,     // on the sorting layer "Top", above everything
};
ENGINE_ENUM_NAMES(UIBaseType, {"Ingame", UIBaseType::Ingame}, {"Page", UIBaseType::Page},
                  {"Popup", UIBaseType::Popup}, {"Top", UIBaseType::Top})

}  // namespace Kestrune
