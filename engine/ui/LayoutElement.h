/*
 * Holds sizes that LayoutUtility weighs against those of the object's other layout elements, and a
 * flag that makes a parent LayoutGroup pass the object over.
 */
#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

// Overrides the layout sizes of its object (values below 0 are not given), or takes it out of layout.
class LayoutElement : public Behaviour, public ILayoutElement, public ILayoutIgnorer {
  ENGINE_TYPE(LayoutElement, Behaviour)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

  ENGINE_FIELDS(LayoutElement)

 public:
  bool ignoreLayout() const override { return ignoreLayout_; }
  void SetIgnoreLayout(bool v);
  float minWidth() const override { return minWidth_; }
  float preferredWidth() const override { return preferredWidth_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  int layoutPriority() const override { return layoutPriority_; }
  void SetMinWidth(float v);
  void SetPreferredWidth(float v);
  void SetFlexibleWidth(float v);
  void SetMinHeight(float v);
  void SetPreferredHeight(float v);
  void SetFlexibleHeight(float v);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetDirty();
  bool ignoreLayout_ = false;
  // Being negative, -1 is skipped by LayoutUtility for that one size, which then comes from
  // another element of the object, or is 0 if none gives it. Zero is a real value and does
  // override.
  float minWidth_ = -1, preferredWidth_ = -1, flexibleWidth_ = -1;
  float minHeight_ = -1, preferredHeight_ = -1, flexibleHeight_ = -1;
  // For each size the highest priority that gives a value wins. There is no setter: the value is
  // this default or the loaded field.
  int layoutPriority_ = 1;
};

}  // namespace engine
