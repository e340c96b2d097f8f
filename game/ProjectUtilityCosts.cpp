// Cost checks with the screens that help a player short of a currency, currency watchers, small helpers of the
// screens, and the marketing events.

#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "academy/screens/PopupHelpinfoFame.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "core/tables/Define.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/reactive/Subscription.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/SaturatingInt.h"
#include "player/SeasonalStageData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/PiggyBankSystem.h"
#include "services/KrAnalyticsProp.h"
#include "services/KrPlatformLoginProp.h"
#include "shop/PopupLackCurrency.h"
#include "shop/PopupQuickBuy.h"
#include "shop/ShopSystem.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

namespace {

using engine::BigInteger;
using CurrencyID = Config::CurrencyID;

UISystem* Screens() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->UISystem() : nullptr;
}

UserDataSystem* User() { return GameSystems::Current().UserData; }

// Without player data the amount is 0, so a positive cost is refused while a cost of 0 still
// passes.
BigInteger Held(int idx) {
  const UserDataSystem* user = User();
  return user ? user->GetCurrency(idx) : BigInteger(0);
}

// The quick buy for money or gems, asking for what is missing when the popup has loaded.
void OpenQuickBuy(int idx, BigInteger cost) {
  UISystem* ui = Screens();
  if (!ui) return;
  ui->OpenUI<PopupQuickBuy>([idx, cost = std::move(cost)](PopupQuickBuy* popup) {
    // The shortfall is taken when the popup arrives, not when it was asked for. With a cost of 500
    // and a balance that rose from 200 to 350 while it loaded, the popup asks for 150.
    if (popup) popup->Init(idx, cost - Held(idx));
  });
}

void ShowToast(const std::string& key, const std::vector<std::string>& args = {}) {
  UISystem* ui = Screens();
  if (!ui) return;
  // Key and arguments are captured as copies, because the caller's strings may be gone by the time
  // the toast has loaded.
  ui->OpenUI<PopupToastmessageSimple>([key, args](PopupToastmessageSimple* toast) {
    if (!toast) return;
    if (args.empty())
      toast->ShowKey(key);
    else
      toast->ShowKey(key, args);
  });
}

void SendEvent(const std::string& name) { KrAnalyticsProp::AllEvent(IngameEventType::None, name); }

// Fame of the main stage, 0 when the player data or the stage is absent; the seasonal stage is not
// looked at.
int MainFame() {
  const UserDataSystem* user = User();
  const StageData* stage = user && user->mainData ? user->mainData->StageData.get() : nullptr;
  return stage ? stage->FamePoint.Value() : 0;
}

}  // namespace

// ---- Cost checks

bool ProjectUtility::CheckCost(int type, int idx, const BigInteger& cost, bool insuffPopup) {
  // Only currencies can be checked here. Any other type is refused, even at a cost of 0. Nothing
  // is spent in this method: it compares, and may open a screen when the amount falls short and
  // insuffPopup is set.
  if (type != Config::TypeCurrency) return false;
  switch (static_cast<CurrencyID>(idx)) {
    case CurrencyID::Money:
    case CurrencyID::Cash: {
      const bool enough = Held(idx) >= cost;
      if (!enough && insuffPopup) OpenQuickBuy(idx, cost);
      return enough;
    }
    case CurrencyID::FamePoint: {
      const bool enough = Held(idx) >= cost;
      if (!enough && insuffPopup) ShowFameLackPopup();
      return enough;
    }
    // These four have no helping screen, so insuffPopup makes no difference to them.
    case CurrencyID::MagicStone:
    case CurrencyID::Potion:
    case CurrencyID::SeasonalMoney:
    case CurrencyID::SeasonalMaterial:
      return Held(idx) >= cost;
    case CurrencyID::MiniGameTicket: {
      const bool enough = Held(idx) >= cost;
      if (!enough && insuffPopup) {
        MiniGameSystem* minigames = GameSystems::Current().MiniGameSystem;
        // An open minigame shop is offered first. Otherwise a toast names the currency, and that
        // name is looked up only when there is a UI to show it.
        if (minigames && minigames->IsShopOpen())
          minigames->OpenShopPopup(InAppPurchaseLocation::nomoney, {});
        else if (Screens())
          ShowToast("str_minigame_currency_lack", {GetRewardName(type, idx)});
      }
      return enough;
    }
    case CurrencyID::TrophyMat: {
      const bool enough = Held(idx) >= cost;
      // The cost is copied into the callback and the held amount is read again there, so the popup
      // shows the shortfall as it stands once it has loaded.
      if (!enough && insuffPopup)
        if (UISystem* ui = Screens())
          ui->OpenUI<PopupLackCurrency>([idx, cost](PopupLackCurrency* popup) {
            // A shortfall past the int range is shown as the largest int.
            if (popup) popup->InitTrophy(SaturatingInt((cost - Held(idx)).ToInt64()));
          });
      return enough;
    }
    // An unlisted currency counts as not affordable, so a new currency needs its own case before
    // anything can be priced in it.
    default:
      return false;
  }
}

void ProjectUtility::ShowFameLackPopup() {
  UserDataSystem* user = User();
  if (!user) return;
  // Counts 0, 1 and 2 lead to the help popup; from 3 on the short toast replaces it. The count
  // goes up before the UI is looked for, so a call without a UI uses up one of the three as well.
  if (user->GetRecordCount(Config::RecordCountKeys::OpenFameHelpInfo) < 3) {
    user->AddRecordCount(Config::RecordCountKeys::OpenFameHelpInfo, 1);
    if (UISystem* ui = Screens()) ui->OpenUI<PopupHelpinfoFame>();
    return;
  }
  ShowToast("str_lack_reputation");
}

void ProjectUtility::SubscribeCurrency(int idx, std::function<void(const BigInteger&)> action,
                                       engine::SubscriptionGroup& dis) {
  UserDataSystem* user = User();
  if (!user) return;
  // The currencies are stored in different number types; the generic parameter turns each of them
  // into a BigInteger, so one action serves all. The action is copied, and an empty one is skipped
  // at the time of the change.
  auto asBig = [action](const auto& value) {
    if (action) action(BigInteger(value));
  };
  // The stages are looked up once, now. The subscription stays with the stage object found here
  // and does not follow one that is put in its place later; a caller that must follow it has to
  // subscribe again.
  StageData* stage = user->mainData ? user->mainData->StageData.get() : nullptr;
  SeasonalStageData* seasonal = user->HasSeasonalStage() ? user->seasonalData->StageData.get() : nullptr;
  switch (static_cast<CurrencyID>(idx)) {
    case CurrencyID::Money:
      if (stage) stage->Money.Subscribe(asBig).AddTo(dis);
      break;
    case CurrencyID::Cash:
      user->Cash.Subscribe(asBig).AddTo(dis);
      break;
    case CurrencyID::FamePoint:
      if (stage) stage->FamePoint.Subscribe(asBig).AddTo(dis);
      break;
    case CurrencyID::MagicStone:
      user->MagicStone.Subscribe(asBig).AddTo(dis);
      break;
    case CurrencyID::Potion:
      user->Potion.Subscribe(asBig).AddTo(dis);
      break;
    case CurrencyID::SeasonalMoney:
      if (seasonal) seasonal->Money.Subscribe(asBig).AddTo(dis);
      break;
    case CurrencyID::SeasonalMaterial:
      if (seasonal) seasonal->material.Subscribe(asBig).AddTo(dis);
      break;
    // Nothing is subscribed for any other index, and likewise when the stage that holds the
    // currency is absent. The caller gets no sign of it except that its action is not called.
    default:
      break;
  }
}

// The lower bound is tested first, so it wins if the bounds are crossed: value 5 with min 10 and
// max 3 gives 10.
BigInteger ProjectUtility::Clamp(const BigInteger& value, const BigInteger& min, const BigInteger& max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

void ProjectUtility::SceneObjectActiveDelay(engine::GameObject* go) {
  if (!engine::IsAlive(go)) return;
  go->SetActive(false);
  // The subscription lives until the timer has fired; it ends itself there.
  auto holder = std::make_shared<engine::Subscription>();
  // The object may be destroyed while the timer runs, so it is held through a reference that is
  // asked again when the timer fires, not through a raw pointer.
  engine::Ref<engine::GameObject> target(go);
  *holder = engine::FrameTimers::Timer(1.0).Subscribe([holder, target](int64_t) {
    if (engine::GameObject* object = target.Get()) object->SetActive(true);
    // The callback holds the subscription and the subscription holds the callback; disposing of it
    // here breaks that circle.
    holder->Dispose();
  });
}

// Null when any link of the chain is absent: the game flow, a running academy, its stage or the
// room itself. Callers must be ready for it outside the academy.
InGameRoomClass* ProjectUtility::GetClassRoom(int idx) {
  const InGameSystem* flow = GameSystems::Current().InGameSystem;
  const InGameAcademy* academy = flow ? flow->GetInGame<InGameAcademy>() : nullptr;
  const InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  return stage ? stage->GetClassRoomByIdx(idx) : nullptr;
}

engine::Vector2 ProjectUtility::worldToLocalUISpace(engine::Transform* parentT, engine::Vector3 worldPos) {
  engine::Vector2 local = engine::Vector2::Zero();
  const InGameSystem* flow = GameSystems::Current().InGameSystem;
  const InGameMode* mode = flow ? flow->CurInGame.Get() : nullptr;
  engine::Camera* camera = mode ? mode->MainCamera() : nullptr;
  // The cast gives null for a plain Transform, which then ends at the check below with a zero
  // vector. A zero result can therefore mean either failure or a point exactly at the local
  // origin.
  auto* rect = dynamic_cast<engine::RectTransform*>(parentT);
  if (!camera || !engine::IsAlive(rect)) return local;
  const engine::Vector3 screen = camera->WorldToScreenPoint(worldPos);
  // An overlay canvas takes screen points without a camera.
  if (!engine::ScreenPointToLocalPointInRectangle(rect, engine::Vector2(screen), nullptr, local))
    local = engine::Vector2::Zero();
  return local;
}

// ---- Marketing events

void ProjectUtility::ConsumeCashLog(int consumeCash, KrAnalyticsProp::LogCostCashType idx) {
  const GameSystems& systems = GameSystems::Current();
  const UserDataSystem* user = systems.UserData;
  const std::optional<std::string> userId = KrPlatformLoginProp::CurrentUserId();
  // The s_id parameter is part of the event in either case; it gets a value only while the
  // seasonal game runs and its data is there.
  KrParameter seasonalId = KrParameter::WithoutValue("s_id");
  if (systems.CurGameType == GameType::Seasonal && user && user->seasonalData)
    seasonalId = KrParameter("s_id", std::to_string(user->seasonalData->count));
  // The lv parameter carries the main stage's fame, in the seasonal game too. The int values are
  // widened to int64_t to match the parameter type, and a missing user id is sent as an empty
  // string.
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_use_gem",
                            {KrParameter("stage", int64_t{GetLogMainStage()}), KrParameter("lv", int64_t{MainFame()}),
                             KrParameter("usetype", static_cast<int64_t>(idx)),
                             KrParameter("usegem", int64_t{consumeCash}),
                             KrParameter("user_id", userId.value_or(std::string())), std::move(seasonalId)});
}

void ProjectUtility::SendMarketingLogByStageClear() {
  const UserDataSystem* user = User();
  const StageData* stage = user && user->mainData ? user->mainData->StageData.get() : nullptr;
  // Without a stage the event name ends in 0. The index is part of the name, so every stage has an
  // event of its own.
  SendEvent("m_stage_clear_" + std::to_string(stage ? stage->StageIdx : 0));
}

void ProjectUtility::SendMarketingLogByHouse(int index) {
  // One particular house is reported; any other index passes without an event.
  if (index == 1001) SendEvent("m_dorm");
}

void ProjectUtility::SendMarketingLogByNoAds() { SendEvent("m_noads_buy"); }

void ProjectUtility::SendMarketingLogByPackage(int packageIdx) {
  if (packageIdx == ShopSystem::OnePlusSixPack) SendEvent("m_one_six_pac");
}

void ProjectUtility::SendMarketingLogByInApp(const std::string& product_id) {
  if (product_id == ShopSystem::CheapestGemProductId) SendEvent("m_cheap_buy");
}

void ProjectUtility::SendMarketingLogByAdroas(int type) {
  if (type != 1) return;
  UserDataSystem* user = User();
  if (!user) return;
  // The count goes up before it is compared, so the present call is included. With a threshold of
  // 5 the fifth call sends the event, and so does each later one, because the test is >= and the
  // count is not reset here.
  user->AddRecordCount(Config::RecordCountKeys::AdsRoasOfferWallCount, 1);
  const Tables* tables = Tables::Instance();
  const Define* define = tables ? tables->GetTable<Define>() : nullptr;
  const char* key = "offerwall_reuse_count";
  if (!define || !define->GetData(key)) engine::Log::Warning("Offerwall log: the Define row \"{}\" is missing; 0 is used", key);
  // The cast drops any fraction of the table value, so 2.9 would act as 2.
  const int reuse = static_cast<int>(DefineExtension::FValue(define, key));
  if (user->GetRecordCount(Config::RecordCountKeys::AdsRoasOfferWallCount) >= reuse) SendEvent("m_offer_adroas");
}

void ProjectUtility::UpdateAdWatchMission() {
  const GameSystems& systems = GameSystems::Current();
  // Adverts watched outside the main state count for none of the three systems below. Inside it
  // the three are independent: one that is absent does not hold back the others.
  if (!systems.UserData || !systems.UserData->IsMainState()) return;
  if (systems.MissionSystem)
    systems.MissionSystem->UpdateMission(MissionSystem::MissionType::AdWatchCount, BigInteger(1), -1);
  if (systems.OneTimeEventSystem) systems.OneTimeEventSystem->AddPoint(OneTimeEventSystem::AddPointType::AdWatch);
  if (systems.PiggyBankSystem) systems.PiggyBankSystem->Fill(PiggyBankSystem::FillType::AdWatch);
}

}  // namespace Kestrune
