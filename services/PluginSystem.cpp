/*
 * Starts the outside services in a fixed order and is the game's way in to ads, purchases, reviews
 * and notifications. Init starts the ad SDK first, and its answer leads to OnMaxInitialised, which
 * starts attribution and passes on the country. Callbacks that use the hub hold a weak pointer to
 * alive_ and stop if it has expired, since they may come after the hub is gone. When the game is
 * paused, the user data is saved and the notifications are built afresh from the push table and
 * the player's state.
 */
#include "services/PluginSystem.h"

#include <utility>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "engine/platform/Paths.h"
#include "engine/time/Time.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/DailyAdsData.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "services/AdSdk.h"
#include "services/AttributionConversionObject.h"
#include "services/AttributionSdk.h"
#include "services/KestruneNative.h"
#include "services/KrBackEndProp.h"
#include "services/KrAppsflyerProp.h"
#include "services/KrPlatformLoginProp.h"
#include "services/LocalCloudStore.h"
#include "services/LocalNotification.h"
#include "services/LocalStoreProvider.h"
#include "services/PhoneServices.h"
#include "services/ServiceSettings.h"
#include "services/StandIn.h"
#include "services/UserSegmentSystem.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

namespace {
// Init copies just these files, so a banner number the seasonal rows can report needs its picture
// listed here.
constexpr const char* kPushBanners[] = {"Banner_Push_10001.png", "Banner_Push_20001.png"};
}

PluginSystem::PluginSystem()
    : review(std::make_shared<LocalReviewService>()),
      push(std::make_shared<LocalPushMessaging>()),
      cloudSdk(std::make_shared<LocalCloudSdk>()),
      socialSdk(std::make_shared<LocalSocialSdk>()),
      adSdk(std::make_shared<LocalAdSdk>()),
      attribution(KrAppsflyerProp::Sdk()) {
  // Shares the SDK object that InitMax starts later, so both work on the same one.
  ADProp = std::make_unique<KrMaxProp>(adSdk);
  // The flag is read each time the function is called, so the login side sees the social SDK
  // become ready after construction.
  LoginProp = std::make_unique<KrPlatformLoginProp>([this] { return isInitFacebook_; });
  BackEndProp = std::make_unique<KrBackEndProp>();
}

void PluginSystem::Update() {
  if (LoginProp) LoginProp->Update();
  if (BackEndProp) BackEndProp->Update();
}

PluginSystem::~PluginSystem() = default;

// Has to be called before Init, which hands the store to DataProp and creates a local one when
// none was set.
void PluginSystem::SetCloudStore(std::shared_ptr<ICloudDocumentStore> store) { cloudStore_ = std::move(store); }

IStoreProvider& PluginSystem::Store() {
  // Created at the first use, so a provider set earlier is taken instead. Do not keep the
  // reference across SetStoreProvider, which may release the object behind it. Setting null makes
  // the next call create a local store again.
  if (!store_) store_ = std::make_shared<LocalStoreProvider>();
  return *store_;
}

void PluginSystem::SetStoreProvider(std::shared_ptr<IStoreProvider> store) { store_ = std::move(store); }

void PluginSystem::Init() {
  std::weak_ptr<int> alive = alive_;
  // 1. The country decides nothing yet: app-open ads stay off whatever it is.
  KestruneNative::getLocaleCountry();
  // 2.
  InitMax({});
  // 3. The push banners go where the notifications can read them; a missing one is only logged.
  if (GameRoot* root = GameRoot::GetInstance()) {
    for (const char* banner : kPushBanners) root->CopyImage(banner);
  }
  // 4. A review is prepared once a run; without one, a review request opens the store page.
  review->RequestReviewFlow(GuardCall("Review", "RequestReviewFlow", [this, alive](bool ok) {
    if (alive.expired()) return;
    preparedReview_ = ok;
  }));
  // 5.
  LocalNotification::Init();
  // 6.
  if (!cloudStore_) cloudStore_ = std::make_shared<LocalCloudStore>(&KrPlatformLoginProp::CurrentUserId);
  // The store and the source of the user id are both in place before DataProp starts.
  DataProp.SetStore(cloudStore_);
  DataProp.SetUserSource(&KrPlatformLoginProp::CurrentUserId);
  DataProp.Init();
  // 7. Nothing is done with push messages.
  push->Subscribe([](const std::string&) {}, [](const std::string&) {});
  // 8.
  cloudSdk->CheckAndFixDependencies([sdk = std::weak_ptr<ICloudSdk>(cloudSdk)](const std::string& status) {
    if (status != "available") {
      engine::Log::Warning("CloudSdk: CheckAndFixDependencies answered \"{}\"", status);
      return;
    }
    if (auto s = sdk.lock()) s->FetchDefaultInstance();
  });
  // 9. The social SDK hides the game while it shows its own screens.
  if (socialSdk->IsInitialized()) {
    socialSdk->ActivateApp();
  } else {
    auto started = GuardCall("SocialSdk", "Init", [this, alive](bool ok) {
      if (!ok || alive.expired()) return;
      // Activation waits for the start to succeed; after a failed one the flag below stays false.
      socialSdk->ActivateApp();
      if (socialSdk->IsInitialized()) isInitFacebook_ = true;
    });
    socialSdk->Init([started] { started(true); },
                    [](bool hidden) { engine::Time::SetTimeScale(hidden ? 0.0f : 1.0f); });
  }
  // 10. The offerwall SDK connects; it lives with the hub for the whole run.
  TapjoyProp.InitConnect();
}

void PluginSystem::InitMax(std::function<void()> InitAction) {
  // The flag means the start was requested, not that it has finished. A later caller's action
  // therefore runs at once, while the first caller's waits for the SDK's answer.
  if (initMax_) {
    if (InitAction) InitAction();
    return;
  }
  initMax_ = true;
  firstInitAction_ = std::move(InitAction);
  std::weak_ptr<int> alive = alive_;
  adSdk->SetSdkKey(ServiceSettings::AdSdkKey());
  adSdk->Initialize([this, alive](const AdSdkConfiguration& configuration) {
    if (alive.expired()) return;
    OnMaxInitialised(configuration.countryCode);
  });
}

// Runs once the ad SDK has answered, and the order matters: the conversion callback is set before
// attribution starts, so campaign data that arrives early finds it. The country is set before the
// first caller's action runs, so that action can rely on it.
void PluginSystem::OnMaxInitialised(const std::string& countryCode) {
  if (ADProp) ADProp->Init();
  GameRoot* root = GameRoot::GetInstance();
  // The conversion data reaches the segmentation through the root's attribution object; without it the
  // attribution still starts, and no campaign ever arrives.
  AttributionConversionObject* conversion =
      root ? root->gameObject()->GetComponentInChildren<AttributionConversionObject>(true) : nullptr;
  if (conversion) {
    conversion->UserSegmentAction = [](const std::string& campaign, const std::string& mediaSource) {
      // Looks the root up again at each call instead of capturing it, because the data can arrive
      // after the root is gone.
      GameRoot* r = GameRoot::GetInstance();
      if (!r) return;
      r->UserSegmentSystem().SetCampaign(campaign);
      r->UserSegmentSystem().SetMediaSource(mediaSource);
    };
  }
  attribution->Init(ServiceSettings::AttributionDevKey(), ServiceSettings::AppStoreId(),
                    conversion ? conversion->gameObject() : nullptr);
  attribution->Start();
  attribution->SetAppInviteOneLinkID(ServiceSettings::AttributionInviteTemplate());
  // Set only if a user is known at this moment; otherwise attribution starts without a customer
  // id.
  if (const auto user = KrPlatformLoginProp::CurrentUserId()) attribution->SetCustomerUserId(*user);
  if (root) root->UserSegmentSystem().SetCountryCode(countryCode);
  // Moved into a local first, so the action can change the member without destroying itself while
  // it runs.
  if (auto action = std::move(firstInitAction_)) action();
  adSdk->SetCreativeDebuggerEnabled(false);
}

std::string PluginSystem::UpdateLink() { return ServiceSettings::UpdateUrl(); }

std::string PluginSystem::googleStoreURL() { return ServiceSettings::StoreUrl(); }

std::string PluginSystem::CountryCode() { return ServiceSettings::AdCountryCode(); }

namespace {

void OpenStorePage() {
  const std::string url = PluginSystem::googleStoreURL();
  if (url.empty()) {
    engine::Log::Warning("StartReview: the store page address (KR_STORE_URL) is not set; nothing opened");
    return;
  }
  KestruneNative::OpenURL(url);
}

}  // namespace

// Uses the review flow prepared in Init if there is one, and otherwise opens the store page. The
// store page is also the fallback when the launch reports an error, so the player's request still
// leads somewhere.
void PluginSystem::StartReview() {
  if (!preparedReview_) {
    OpenStorePage();
    return;
  }
  std::weak_ptr<int> alive = alive_;
  review->LaunchReviewFlow(GuardCall("Review", "LaunchReviewFlow", [this, alive](bool ok) {
    if (alive.expired()) return;
    // One launch per prepared flow.
    preparedReview_ = false;
    if (!ok) OpenStorePage();
  }));
}

void PluginSystem::HideBanner(bool /*isDestroy*/) {
  if (ADProp) ADProp->HideBannerAD();
}

namespace {

// The notifications of the local push table, by each row's index.
void ScheduleLocalNotifications(GameRoot& root, engine::DateTime now) {
  // Rows are matched by their index in the switch below, so a new row in the table does nothing
  // until it has a case. Without the table nothing is scheduled.
  const Local_Push* table = root.Tables().GetTable<Local_Push>();
  if (!table) return;
  const Localize* texts = Config::Localize();
  const UserDataSystem& user = root.UserData();
  const bool seasonalOpen = root.ContentsOpenSystem().IsOpen(ContentsOpenIndex::Seasonal);
  const bool attendance = root.ShopSystem().IsActiveAttendance();
  auto call = [texts](const Local_PushData& row, double delay, std::string title, std::string picture = {}) {
    LocalNotification::CallNotification(row.index(), delay, std::move(title),
                                        LocalizeExtension::GetString(texts, row.desc()), std::move(picture));
  };
  auto plain = [texts](const Local_PushData& row) { return LocalizeExtension::GetString(texts, row.title()); };
  // Schedules one row for the next reset time and the two days after it. If that time is 5 hours
  // away, the delays are 18000, 104400 and 190800 seconds.
  auto threeDays = [&](const Local_PushData& row, int hour) {
    const engine::DateTime next = ProjectUtility::GetNextResetTime(now, hour);
    for (int day = 0; day < 3; ++day) {
      const double delay = (next.AddDays(day) - now).TotalSeconds();
      if (delay > 0) call(row, delay, plain(row));
    }
  };
  for (const auto& rowPtr : table->DataList()) {
    const Local_PushData& row = *rowPtr;
    const int index = row.index();
    switch (index) {
      case 1: {
        // A delay of 0 passes this check, but CallNotification drops it as less than one second.
        const int delay = ProjectUtility::GetOfflineMaxTime();
        if (delay >= 0) call(row, delay, plain(row));
        break;
      }
      case 2: {
        auto it = user.DailyAdsDict.find(Config::DailyAdsKeys::MainShopFreeBox);
        // Nothing to announce if the free box can be had already; the notification is for the end
        // of its waiting time.
        if (it == user.DailyAdsDict.end() || !it->second || it->second->IsEnable()) break;
        const int remain = it->second->GetRemainTime();
        if (remain >= 0) call(row, remain, plain(row));
        break;
      }
      case 3:
        // A general reminder for players with neither a seasonal event nor an active attendance
        // package, since rows 5 to 11 cover those two.
        if (!seasonalOpen && !attendance) threeDays(row, 9);
        break;
      case 4: threeDays(row, 18); break;
      case 5:
      case 6:
      case 7: {
        if (!seasonalOpen) break;
        // Starts at -1, so if GetPushData leaves it unchanged the check below skips the row.
        int time = -1;
        int banner = -1;
        std::string name;
        // Rows 5, 6 and 7 ask for entries 0, 1 and 2, and the answer comes back through the last
        // three arguments.
        root.SeasonalSystem().GetPushData(index - 5, time, name, banner);
        if (time < 1) break;
        const std::string picture =
            (engine::Paths::PersistentDataPath() / ("Banner_Push_" + std::to_string(banner) + ".png")).string();
        call(row, time, LocalizeExtension::GetFormat(texts, row.title(), name), picture);
        break;
      }
      case 8:
      case 9:
      case 10:
      case 11: {
        const AttendancePackageData* att = user.ShopData ? user.ShopData->attPackData.get() : nullptr;
        // Rows 8 to 11 stand for steps 2 to 5, and a step already rewarded is skipped. With
        // rewardedStep = 2, row 8 ends here and row 9 goes on.
        if (!attendance || !att || att->rewardedStep >= index - 6) break;
        engine::DateTime due = att->nextDay;
        if (seasonalOpen) due = due.AddHours(9);
        // Counts days from the next reward. With rewardedStep = 2, row 9 gets 9 - 2 - 7 = 0 days
        // and is due at nextDay, row 10 one day later and row 11 two.
        due = due.AddDays(index - att->rewardedStep - 7);
        // Cut to whole seconds, so less than one second left gives 0 and is skipped.
        const auto delay = static_cast<int64_t>((due - now).TotalSeconds());
        if (delay <= 0) break;
        call(row, static_cast<double>(delay),
             index <= 10 ? LocalizeExtension::GetFormat(texts, row.title(), index - 6) : plain(row));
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
  // Before loading has finished, the user data must not be stamped or saved over the player's
  // file.
  if (!GameRoot::LoadComplete) return;
  UserDataSystem& user = root->UserData();
  if (!user.CurMode) {
    engine::Log::Info("CurMode is Null");
    return;
  }
  // The pause time is stamped before the save below, so the saved data includes it.
  const engine::DateTime now = TimeSystem::GetCurTime();
  if (root->CurGameType == GameType::Main) {
    ProjectUtility::StampMainPause(now);
  } else if (root->CurGameType == GameType::Seasonal) {
    if (user.seasonalData) user.seasonalData->LastLoginTime = now;
  }
  user.Save(true);
  // The old set goes first, or each pause would add the same notifications again.
  LocalNotification::AllClearNotification();
  // The delays are differences on TimeSystem's clock. CallNotification adds them to the device
  // clock, so a gap between the two clocks does not shift how long the player waits.
  ScheduleLocalNotifications(*root, TimeSystem::GetCurTime());
}

}  // namespace Kestrune
