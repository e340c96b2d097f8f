#pragma once

#include <functional>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace Kestrune {

class Package_DataData;
class Shop_DataData;

// Sits on a package page's loaded content and carries the package it sells, so the content's own buttons
// can reach the page's purchase and close through the two callbacks the page sets.
class PackageComponent : public engine::Behaviour {
  ENGINE_TYPE(PackageComponent, engine::Behaviour)
  ENGINE_FIELDS(PackageComponent)

 public:
  // The package's index, -1 until Set; the content may also name it in its template.
  int PackageIdx = -1;
  const Package_DataData* pData = nullptr;
  const Shop_DataData* sData = nullptr;
  std::function<void()> onClose;
  std::function<void(int)> onBuy;

  // Keeps both rows (either may be null) and takes the package's index from its row.
  void Set(const Package_DataData* packageData, const Shop_DataData* shopData);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
