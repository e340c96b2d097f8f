/*
 * Opens the offerwall and turns the currency earned there into gems. InitConnect must come first,
 * as it gives the SDK the listener through which its answers reach the facade. From ShowOfferwall
 * the callbacks form a chain: a successful request shows the content, its dismissal reads the
 * balance, a positive balance is spent at the SDK, and the spend's success pays the gems and logs
 * them. pendingSpend_ links the last steps: it holds the amount being spent and is zero when no
 * spend is under way.
 */
#include "services/KrTapjoyProp.h"

#include <fmt/format.h>

#include "core/config/Config.h"
#include "core/tables/Define.h"
#include "core/tables/Tables.h"
#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "services/ServiceSettings.h"

namespace Kestrune {

// ---- The SDK's local stand-in

void LocalOfferwallSdk::Later(std::function<void(Listener&)> call) {
  // A queued answer does not keep the listener alive: once its owners have let go, lock() gives
  // null and the answer is dropped. The listener is the one set at the time of the call, not at
  // delivery.
  std::weak_ptr<Listener> listener = listener_;
  engine::MainThreadDispatcher::Post([listener, call = std::move(call)] {
    if (auto l = listener.lock()) call(*l);
  });
}

void LocalOfferwallSdk::Connect(const std::string& sdkKey, const std::map<std::string, std::string>&) {
  connectedKey = sdkKey;
  Later([](Listener& l) {
    if (l.connectSuccess) l.connectSuccess();
  });
}

void LocalOfferwallSdk::RequestContent(const std::string& placement) {
  placements_[placement] = true;
  // Ready is reported before success, because the facade reacts to success by calling ShowContent.
  Later([placement](Listener& l) {
    if (l.contentReady) l.contentReady(placement);
    if (l.requestSuccess) l.requestSuccess(placement);
  });
}

void LocalOfferwallSdk::ShowContent(const std::string& placement) {
  ++shows;
  // Show and dismissal come together, so one ShowContent carries the facade straight on to reading
  // the balance.
  Later([placement](Listener& l) {
    if (l.contentShow) l.contentShow(placement);
    if (l.contentDismiss) l.contentDismiss(placement);
  });
}

void LocalOfferwallSdk::GetCurrencyBalance() {
  const int value = balance;
  Later([value](Listener& l) {
    if (l.currencyBalance) l.currencyBalance(KrTapjoyProp::kCurrencyLogName, value);
  });
}

void LocalOfferwallSdk::SpendCurrency(int amount) {
  if (!spendSucceeds) {
    Later([](Listener& l) {
      if (l.spendCurrencyFailure) l.spendCurrencyFailure("the spend was refused");
    });
    return;
  }
  // The listener gets what is left, not what was spent: 30 less a spend of 30 reports 0. A refused
  // spend returns above and leaves the balance as it was.
  balance -= amount;
  const int left = balance;
  Later([left](Listener& l) {
    if (l.spendCurrency) l.spendCurrency(KrTapjoyProp::kCurrencyLogName, left);
  });
}

// ---- The facade

namespace {

// Without a root the answer is -1, which IsSegmentPlacement turns down, so the ordinary placement
// is used.
int Segment() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? static_cast<int>(root->UserData().UserSegmentType) : -1;
}

int64_t MainFame() {
  GameRoot* root = GameRoot::GetInstance();
  const UserDataSystem* user = root ? &root->UserData() : nullptr;
  const StageData* stage = user && user->mainData ? user->mainData->StageData.get() : nullptr;
  return stage ? stage->FamePoint.Value() : 0;
}

}  // namespace

KrTapjoyProp::KrTapjoyProp() : sdk_(std::make_shared<LocalOfferwallSdk>()) {}

// The callbacks hold a bare pointer to this object, so the listener has to be released before the
// object is gone.
KrTapjoyProp::~KrTapjoyProp() { Disconnect(); }

void KrTapjoyProp::InitConnect() {
  if (connectStarted_) return;
  connectStarted_ = true;
  auto l = std::make_shared<IOfferwallSdk::Listener>();
  // The listener lives with this facade; the callbacks reach it only while it does.
  l->connectSuccess = [this] { isConnected = true; };
  l->connectFailure = [](int code, const std::string& message) {
    engine::Log::Warning("Offerwall: connect failed ({}): {}", code, message);
  };
  l->connectWarning = [](int, const std::string&) {};
  l->requestSuccess = [this](const std::string& placement) { HandlePlacementRequestSuccess(placement); };
  // A failed request also runs the caller's callback, so whoever opened the wall hears of the end
  // either way.
  l->requestFailure = [this](const std::string& placement, const std::string& error) {
    output = "Request for " + placement + " has failed because: " + error;
    engine::Log::Warning("Offerwall: {}", output);
    if (_offerwallCB) _offerwallCB();
  };
  l->contentReady = [this](const std::string&) { output = "HandlePlacementContentReady"; };
  l->contentShow = [](const std::string&) {};
  l->contentDismiss = [this](const std::string& placement) { HandlePlacementContentDismiss(placement); };
  l->onClick = [](const std::string&) {};
  l->purchaseRequest = [this](const std::string&, const std::string& request, const std::string&) {
    sdk_->ActionRequestCompleted(request);
  };
  l->rewardRequest = [this](const std::string&, const std::string& request, const std::string&, int) {
    sdk_->ActionRequestCompleted(request);
  };
  // Awarded and earned currency only change the output text; the gems are paid through the balance
  // and spend path, so paying here too would count them twice.
  l->awardCurrency = [this](const std::string& currency, int balance) {
    output = fmt::format("Awarded Currency -- {} Balance: {}", currency, balance);
  };
  l->awardCurrencyFailure = [](const std::string&) {};
  l->spendCurrency = [this](const std::string& currency, int balance) { HandleSpendCurrencyResponse(currency, balance); };
  l->spendCurrencyFailure = [this](const std::string& error) { HandleSpendCurrencyResponseFailure(error); };
  l->currencyBalance = [this](const std::string& currency, int balance) {
    HandleGetCurrencyBalanceResponse(currency, balance);
  };
  l->currencyBalanceFailure = [](const std::string& error) {
    engine::Log::Warning("Offerwall: the balance could not be read: {}", error);
  };
  l->earnedCurrency = [this](const std::string& currency, int amount) {
    output = fmt::format("{} Earned: {}", currency, amount);
    sdk_->ShowDefaultEarnedCurrencyAlert();
  };
  listener_ = l;
  // Set before Connect, or the connect answer would find no listener.
  sdk_->SetListener(l);
  // The key is a setting: never written into the code.
  sdkKey = ServiceSettings::Get("KR_OFFERWALL_SDK_KEY");
  offerwallPlacementName = "offerwall_aos";
  offerwallSegmentPlacementName = "offerwall_adroas_aos";
  sdk_->Connect(sdkKey, {{"TJC_OPTION_ENABLE_LOGGING", "true"}});
}

void KrTapjoyProp::Disconnect() {
  if (sdk_) sdk_->SetListener(nullptr);
  listener_.reset();
  connectStarted_ = false;
}

// A missing row passes null and so takes the built-in limit, while a row that holds 0 is a real
// limit and lets in segment 0 alone.
std::string KrTapjoyProp::GetPlacementName() const {
  GameRoot* root = GameRoot::GetInstance();
  const Define* define = root ? root->Tables().GetTable<Define>() : nullptr;
  if (!root || !define) return offerwallPlacementName;
  const DefineData* row = define->GetData("offerwall_segment");
  const int threshold = row ? row->value() : 0;
  return IsSegmentPlacement(Segment(), row ? &threshold : nullptr) ? offerwallSegmentPlacementName
                                                                   : offerwallPlacementName;
}

// Both ends are included: without a threshold, segments 0 to 20 match, and -1 and 21 do not.
bool KrTapjoyProp::IsSegmentPlacement(int segment, const int* threshold) {
  return segment >= 0 && segment <= (threshold ? *threshold : 20);
}

// The name is chosen at the first opening and kept while it is set, so a later change of segment
// does not create a second placement.
void KrTapjoyProp::InitOfferwall() {
  if (!offerwallPlacement.empty()) return;
  offerwallPlacement = GetPlacementName();
  sdk_->CreatePlacement(offerwallPlacement);
}

// The callback is stored before the request goes out; it runs when the request is answered, not
// when the wall is closed.
void KrTapjoyProp::ShowOfferwall(InAppPurchaseLocation location, std::function<void()> cb) {
  ++openCount;
  lastLocation = location;
  const bool types = GetPlacementName().find("adroas") != std::string::npos;
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_offer_page",
                            {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
                             KrParameter("lv", MainFame()), KrParameter("place", std::string(EnumToString(location))),
                             KrParameter("segment", int64_t{Segment()}), KrParameter("types", int64_t{types ? 1 : 0})});
  _offerwallCB = std::move(cb);
  InitOfferwall();
  sdk_->RequestContent(offerwallPlacement);
}

// Starts the same chain as a dismissal, so a balance left at the SDK, for instance after a failed
// spend, is collected here.
void KrTapjoyProp::UpdateReward() { sdk_->GetCurrencyBalance(); }

void KrTapjoyProp::HandlePlacementRequestSuccess(const std::string& placement) {
  // Called before the availability test, so the caller is also told when there is nothing to show.
  if (_offerwallCB) _offerwallCB();
  if (!sdk_->IsContentAvailable(placement)) {
    output = "No content available for " + placement;
    return;
  }
  output = "Content available for " + placement;
  if (placement == offerwallPlacementName || placement == offerwallSegmentPlacementName) sdk_->ShowContent(placement);
}

void KrTapjoyProp::HandlePlacementContentDismiss(const std::string& placement) {
  contentIsReadyForPlacement = false;
  output = "Dismissed " + placement;
  sdk_->GetCurrencyBalance();
}

void KrTapjoyProp::HandleGetCurrencyBalanceResponse(const std::string& currency, int balance) {
  output = fmt::format("{} Balance: {}", currency, balance);
  // A balance that arrives during a spend is ignored: if two requests both answer 30, the first
  // starts the spend and the second stops here.
  if (balance < 1 || pendingSpend_ > 0) return;
  // Spent first: the gems are paid once the SDK took the balance back, so a failed spend pays nothing and the
  // same balance is never paid twice.
  pendingSpend_ = balance;
  sdk_->SpendCurrency(balance);
}

void KrTapjoyProp::HandleSpendCurrencyResponse(const std::string& currency, int balance) {
  output = fmt::format("{} Balance: {}", currency, balance);
  // The amount is taken and cleared before anything is paid, so a repeated success answer finds 0
  // and pays nothing. The balance argument is what remains and goes only into the text.
  const int paid = pendingSpend_;
  pendingSpend_ = 0;
  if (paid < 1) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Log::Info("Offerwall: {} {} spent at the SDK and paid as gems", paid, currency);
  root->UserData().SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(paid), false);
  ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdCash, engine::BigInteger(paid),
                                  {.isCenterStart = true, .OnEnd = [] {
                                     // Runs after the effect, when the root may be gone, so it is
                                     // looked up again and not captured.
                                     if (GameRoot* r = GameRoot::GetInstance()) r->UserData().SyncHUDCurrency(Config::IdCash);
                                   },
                                   .delayOnEnd = 0.5f,
                                   .reward = false});
  const bool types = GetPlacementName().find("adroas") != std::string::npos;
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_offer_gem",
                            {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
                             KrParameter("lv", MainFame()), KrParameter("gem", int64_t{paid}),
                             KrParameter("segment", int64_t{Segment()}), KrParameter("types", int64_t{types ? 1 : 0})});
  ProjectUtility::SendMarketingLogByAdroas(types ? 1 : 0);
}

void KrTapjoyProp::HandleSpendCurrencyResponseFailure(const std::string& error) {
  // Logged before the reset, which would lose the amount; the reset lets the next balance answer
  // try the spend again.
  engine::Log::Warning("Offerwall: spending {} at the SDK failed ({}); nothing is paid", pendingSpend_, error);
  pendingSpend_ = 0;
}

}  // namespace Kestrune
