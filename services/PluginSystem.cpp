#include "services/PluginSystem.h"

#include <cstdlib>
#include <utility>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/DailyAdsData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "services/KrPlatformLoginProp.h"
#include "services/LocalCloudStore.h"
#include "services/LocalNotification.h"
#include "services/LocalStoreProvider.h"

namespace Kestrune {

PluginSystem::PluginSystem() = default;

PluginSystem::~PluginSystem() = default;

void PluginSystem::SetCloudStore(std::shared_ptr<ICloudDocumentStore> store) { cloudStore_ = std::move(store); }

IStoreProvider& PluginSystem::Store() {
  if (!store_) store_ = std::make_shared<LocalStoreProvider>();
  return *store_;
}

void PluginSystem::SetStoreProvider(std::shared_ptr<IStoreProvider> store) { store_ = std::move(store); }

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

std::string PluginSystem::CountryCode() {
  const char* code = std::getenv("KR_AD_COUNTRY_CODE");
  return code ? std::string(code) : std::string();
}

namespace {

// The notifications of the local push table whose rules this build can evaluate: the free box (2) once its
// wait has started, and the evening call (4) for today and the next two days. The others need the offline cap,
// the content unlocks, the seasonal push data and the attendance package, which come with their work.
void ScheduleLocalNotifications(const GameRoot& root, engine::DateTime now) {
  const Local_Push* table = root.Tables().GetTable<Local_Push>();
  if (!table) return;
  const Localize* texts = Config::Localize();
  const UserDataSystem& user = root.UserData();
  auto call = [texts](const Local_PushData& row, int64_t delay) {
    LocalNotification::CallNotification(row.index(), delay, LocalizeExtension::GetString(texts, row.title()),
                                        LocalizeExtension::GetString(texts, row.desc()));
  };
  for (const auto& row : table->DataList()) {
    switch (row->index()) {
      case 2: {
        auto it = user.DailyAdsDict.find(Config::DailyAdsKeys::MainShopFreeBox);
        if (it == user.DailyAdsDict.end() || !it->second || it->second->IsEnable()) break;
        const int remain = it->second->GetRemainTime();
        if (remain >= 0) call(*row, remain);
        break;
      }
      case 4: {
        const engine::DateTime evening = ProjectUtility::GetNextResetTime(now, 18);
        for (int day = 0; day < 3; ++day) {
          const auto delay = static_cast<int64_t>((evening.AddDays(day) - now).TotalSeconds());
          if (delay > 0) call(*row, delay);
        }
        break;
      }
      default: break;
    }
  }
}

}  // namespace

void PluginSystem::OnApplicationPause(bool paused) {
  // Coming back: the root clears the notifications itself.
  if (!paused) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) {
    engine::Log::Info("GameRoot is Null");
    return;
  }
  if (!GameRoot::LoadComplete) return;
  UserDataSystem& user = root->UserData();
  if (!user.CurMode) {
    engine::Log::Info("CurMode is Null");
    return;
  }
  const engine::DateTime now = TimeSystem::GetCurTime();
  if (root->CurGameType == GameType::Main) {
    ProjectUtility::StampMainPause(now);
  } else if (root->CurGameType == GameType::Seasonal) {
    if (user.seasonalData) user.seasonalData->LastLoginTime = now;
  }
  user.Save(true);
  LocalNotification::AllClearNotification();
  ScheduleLocalNotifications(*root, now);
}

}  // namespace Kestrune
