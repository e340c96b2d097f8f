/*
 * Exposes the entry's id and its five references as named fields and registers the component;
 * there is no other behaviour here.
 */
#include "ui/HudGoodsInfo.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HudGoodsInfo);
ENGINE_DEFINE_FIELDS(HudGoodsInfo) {
  // ID stays 0 unless it is filled in, and the references start empty.
  fields.Add("ID", &HudGoodsInfo::ID)
      .Add("Root", &HudGoodsInfo::Root)
      .Add("Button", &HudGoodsInfo::Button)
      .Add("Text", &HudGoodsInfo::Text)
      .Add("Icon", &HudGoodsInfo::Icon)
      .Add("IconTrans", &HudGoodsInfo::IconTrans);
}

}  // namespace Kestrune
