#pragma once

#include <span>

namespace engine {

template <class T>
class FieldList;

template <class E>
struct EnumName {
  const char* name;
  E value;
};

}  // namespace engine

// Declares, inside a class or struct body, that the type has fields that templates and data files set by name.
// Put it right after ENGINE_TYPE (it ends in `private:`), and list the fields in the type's .cpp with
// ENGINE_DEFINE_FIELDS (engine/assets/Fields.h):
//
//   class Slider : public Selectable {
//     ENGINE_TYPE(Slider, Selectable)
//     ENGINE_FIELDS(Slider)
//     ...
//   };
//   // Slider.cpp
//   ENGINE_REGISTER_COMPONENT(Slider);
//   ENGINE_DEFINE_FIELDS(Slider) {
//     fields.Add("minValue", &Slider::minValue_).Add("maxValue", &Slider::maxValue_).Add("value", &Slider::value_);
//     fields.AfterLoad(&Slider::ClampAfterLoad);
//   }
//
// A struct used as a field value (a list of records, say) declares its fields the same way; it needs no
// registration. Fields of a base class are declared once, in the base.
#define ENGINE_FIELDS(Class)                                       \
 public:                                                           \
  static void DeclareFields(::engine::FieldList<Class>& fields);   \
                                                                   \
 private:

// Names for the values of an enumeration, so that files may write "Popup" as well as 2. Put it at namespace
// scope next to the enumeration (it is found by argument-dependent lookup):
//   ENGINE_ENUM_NAMES(UIBaseType, {"Ingame", UIBaseType::Ingame}, {"Page", UIBaseType::Page})
#define ENGINE_ENUM_NAMES(Enum, ...)                                             \
  inline std::span<const ::engine::EnumName<Enum>> EngineEnumNames(Enum) {       \
    static const ::engine::EnumName<Enum> kNames[] = {__VA_ARGS__};              \
    return kNames;                                                               \
  }
