#include "services/PluginSystem.h"

#include <cstdlib>
#include <utility>

#include "services/KrPlatformLoginProp.h"
#include "services/LocalCloudStore.h"

namespace Kestrune {

PluginSystem::PluginSystem() = default;

PluginSystem::~PluginSystem() = default;

void PluginSystem::SetCloudStore(std::shared_ptr<ICloudDocumentStore> store) { cloudStore_ = std::move(store); }

void PluginSystem::Init() {
  if (!cloudStore_) cloudStore_ = std::make_shared<LocalCloudStore>(&KrPlatformLoginProp::CurrentUserId);
  DataProp.SetStore(cloudStore_);
  DataProp.SetUserSource(&KrPlatformLoginProp::CurrentUserId);
  DataProp.Init();
}

void PluginSystem::InitMax(std::function<void()> callback) {
  maxStarted_ = true;
  if (callback) callback();
}

std::string PluginSystem::UpdateLink() {
  const char* link = std::getenv("KR_UPDATE_URL");
  return link ? std::string(link) : std::string();
}

}  // namespace Kestrune
