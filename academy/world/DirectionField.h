#pragma once

// How a facing is read from a template: by its name or its number. A number that names no facing is refused
// with a warning and the field keeps its default, since an animation name built from it would read past the
// facing names. Included by the files that declare facing fields.

#include "academy/world/InGameUnit.h"
#include "engine/assets/Fields.h"

template <>
struct engine::FieldTraits<Kestrune::InGameUnit::Direction> {
  static bool Read(const FieldValue& value, Kestrune::InGameUnit::Direction& out, FieldContext& context);
};
