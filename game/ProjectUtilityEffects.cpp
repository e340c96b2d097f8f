// The reward and goods effects: which flight, panel or popup shows a reward, from where to where, and when the
// reward is granted (always before anything is shown).

#include <algorithm>
#include <climits>
#include <deque>
#include <memory>
#include <utility>

#include "academy/economy/ManagerSystem.h"
#include "core/effects/EffectSystem.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/math/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"
#include "progression/PopupPassGetReward.h"
#include "ui/CurrencyEffect.h"
#include "ui/GetRewardBaggage.h"
#include "ui/GetRewardEffect.h"
#include "ui/GoodEffect.h"
#include "ui/GoodsHitEffect.h"
#include "ui/PopupSpecialGetReward.h"
#include "ui/RewardIcon.h"

namespace Kestrune {

namespace {

using engine::BigInteger;
using Rewards = std::vector<Config::RewardInfo>;

// Null without a root or without a running mode; callers then have no view to take a position
// from.
InGameMode* CurMode(GameRoot* root) { return root ? root->InGameSystem().CurInGame.Get() : nullptr; }

// With hudRefresh false the stored amount rises while the HUD counter stays behind, to be brought
// up by the flight that follows. Pass true when no flight will do that.
void Grant(UserDataSystem* user, int type, int idx, const BigInteger& value, bool hudRefresh) {
  // A refused grant (an amount past what its kind counts) is told by the player data; the rest goes on.
  if (user) user->SetReward(type, idx, value, hudRefresh);
}

void GrantAll(UserDataSystem* user, const Rewards& rewards) {
  for (const auto& r : rewards) Grant(user, r.type, r.idx, r.value, true);
}

// The HUD counter of a currency is brought up to the stored amount when the flight that would have done it
// cannot be shown.
void SyncHud(int type, int idx) {
  // Other reward types have no currency counter to bring up to date.
  if (type != Config::TypeCurrency) return;
  if (UserDataSystem* user = GameSystems::Current().UserData) user->SyncHUDCurrency(idx);
}

void SyncHud(const Rewards& rewards) {
  for (const auto& r : rewards) SyncHud(r.type, r.idx);
}

// Ends an effect that could not be made: the HUD mirrors what is stored and the caller is not left waiting.
void EndUnshown(const std::string& what, const std::string& key, const Rewards& rewards,
                const std::function<void()>& OnEnd) {
  engine::Log::Warning("ProjectUtility: {} \"{}\" could not be made; its rewards stay granted and it ends unshown",
                       what, key);
  // The HUD is brought up to date before OnEnd, since OnEnd may start the next popup or hand
  // control back to the caller's own flow.
  SyncHud(rewards);
  if (OnEnd) OnEnd();
}

// A pooled effect of type T can be had: a free instance, or its template to make one.
template <class T>
bool EffectAvailable(GameRoot* root) {
  return root->EffectSystem().FreeCount(typeid(T)) > 0 || engine::AssetStore::Exists(T::EffectPath().Path);
}

template <class T>
std::string EffectKey() {
  return std::string(T::EffectPath().Path);
}

void OverAll(engine::Component* effect, bool underOrder) {
  if (!underOrder || !effect) return;
  engine::Canvas* canvas = effect->GetComponent<engine::Canvas>();
  // The canvas may sit on a child, and the child may still be inactive, hence the search that
  // includes inactive objects. An effect without any canvas keeps its order.
  if (!canvas) canvas = effect->gameObject()->GetComponentInChildren<engine::Canvas>(true);
  if (!canvas) return;
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(ProjectUtility::UnderOrderSorting);
}

engine::Transform* UIRoot(GameRoot* root) { return root ? root->UISystem().UIRootT() : nullptr; }

// A keyed template that is not there is told here as a warning, before the loader would log it as an error
// (an error line stops the save's backups for the run).
bool TemplateThere(const std::string& what, const std::string& key, const Rewards& rewards,
                   const std::function<void()>& OnEnd) {
  // When this returns false, OnEnd has already run. The caller must simply return; calling OnEnd
  // again would end the effect twice.
  if (engine::AssetStore::Exists(key)) return true;
  EndUnshown(what, key, rewards, OnEnd);
  return false;
}

// The entries that exceed an int draw as many cards as an int holds.
int DrawCount(const BigInteger& value) {
  // Both bounds are tested before the conversion, so the number surely fits: 3,000,000,000 becomes
  // 2,147,483,647 and -5 becomes 0.
  if (value > BigInteger(INT_MAX)) return INT_MAX;
  if (value < BigInteger(0)) return 0;
  return static_cast<int>(value.ToInt64());
}

// The presentation of one PlayRewardEffect after every grant: the legendary popups, the grade popups, the
// panel, then OnEnd.
struct RewardFlow {
  // Each element holds the cards drawn for one legendary reward entry and fills one popup.
  std::deque<Rewards> special;
  // As above for the other manager grades, with the grade kept beside its cards because the popup
  // is set up with both.
  std::deque<std::pair<int, Rewards>> grades;
  Rewards rest;
  engine::Vector3 startPos{};
  bool underOrder = false;
  // The popups before the panel can stay open for long, and the target may be destroyed meanwhile.
  // The reference then yields null, and the panel goes under the UI root instead.
  engine::Ref<engine::Transform> targetTrans;
  // Runs once the whole chain is over, so it is handed on to the last step, the panel, and not to
  // any popup.
  std::function<void()> OnEnd;
};

// Declared ahead because the special steps pass on to the grade steps once their queue is empty.
void RunGradeStep(std::shared_ptr<RewardFlow> flow);

// Shows one legendary popup and comes back here from that popup's afterAction, so the popups
// follow one another and do not stack. Between steps the flow is kept alive by the callbacks that
// capture it.
void RunSpecialStep(std::shared_ptr<RewardFlow> flow) {
  if (flow->special.empty()) {
    RunGradeStep(std::move(flow));
    return;
  }
  // The cards leave the queue before anything is opened; otherwise the next step would find the
  // same entry again and the chain would not advance.
  Rewards cards = std::move(flow->special.front());
  flow->special.pop_front();
  GameRoot* root = GameRoot::GetInstance();
  const std::string key = UISystem::GetUIPath<PopupSpecialGetReward>();
  if (!root || !engine::AssetStore::Exists(key)) {
    // The next step takes the place of OnEnd here, so a popup that cannot be made is passed over
    // and the remaining rewards are still shown.
    EndUnshown("popup", key, cards, [flow] { RunSpecialStep(flow); });
    return;
  }
  root->UISystem().OpenUI<PopupSpecialGetReward>([flow, cards](PopupSpecialGetReward* popup) {
    // The continuation is set before Init, so it is in place from the moment the popup starts to
    // work.
    popup->afterAction = [flow] { RunSpecialStep(flow); };
    popup->Init(cards, false);
  });
}

// Works like the special step, for the other grades, and closes the chain: with no grade left, the
// remaining rewards go to the panel together with the caller's OnEnd.
void RunGradeStep(std::shared_ptr<RewardFlow> flow) {
  if (flow->grades.empty()) {
    // With no plain rewards left over, this call runs OnEnd at once and no panel appears.
    ProjectUtility::RewardGetEffect(flow->startPos, flow->rest, flow->OnEnd, 0, flow->underOrder,
                                    flow->targetTrans.Get());
    return;
  }
  auto [grade, cards] = std::move(flow->grades.front());
  flow->grades.pop_front();
  GameRoot* root = GameRoot::GetInstance();
  const std::string key = UISystem::GetUIPath<PopupPassGetReward>();
  if (!root || !engine::AssetStore::Exists(key)) {
    EndUnshown("popup", key, cards, [flow] { RunGradeStep(flow); });
    return;
  }
  root->UISystem().OpenUI<PopupPassGetReward>([flow, grade, cards](PopupPassGetReward* popup) {
    popup->afterAction = [flow] { RunGradeStep(flow); };
    popup->Init(grade, cards);
  });
}

}  // namespace

// ---- Goods flights

void ProjectUtility::PlayGoodsEffect(int rewardType, int rewardIdx, const BigInteger& value,
                                     GoodsEffectOptions options) {
  GameRoot* root = GameRoot::GetInstance();
  InGameMode* mode = CurMode(root);
  UserDataSystem* user = GameSystems::Current().UserData;
  // Positions come from the mode's view, so without a mode no flight is tried.
  if (!mode) {
    // Nothing to fly over: the grant alone, shown on the HUD at once, and the caller goes on.
    if (options.reward) Grant(user, rewardType, rewardIdx, value, true);
    if (options.OnEnd) options.OnEnd();
    return;
  }
  engine::Vector3 start = options.isCenterStart ? mode->CenterPos() : options.startPos;
  engine::Vector3 end = options.endPos;
  // An end position of zero means "not given" and is replaced by the place where this reward
  // belongs. The limit is on the squared length, so anything shorter than 0.00001 counts as zero,
  // and a real target at the world origin cannot be asked for.
  if (end.SqrMagnitude() < 1e-10f) end = root->GetRewardEndPos(rewardType, rewardIdx, options.ispopup);
  // The grant comes before the flight and without a HUD refresh: the player owns the goods even if
  // the flight is cut short, and the counter does not jump ahead of it.
  if (options.reward) Grant(user, rewardType, rewardIdx, value, false);
  // The start is passed as the middle point too, so the goods have no separate stop on their way.
  GoodsGetEffect(rewardType, rewardIdx, value, std::move(options.OnEnd), options.viewText, options.underOrder, start,
                 start, end, options.delay, options.delayOnEnd);
}

void ProjectUtility::GoodsGetEffect(int goodsType, int goodsIdx, const BigInteger& goodsCnt,
                                    std::function<void()> OnEnd, const std::string& viewText, bool underOrder,
                                    engine::Vector3 worldStartPos, engine::Vector3 worldMiddlePos,
                                    engine::Vector3 worldEndPos, float delay, float delayOnEnd) {
  GameRoot* root = GameRoot::GetInstance();
  // The reward as a list of one, in the form the failure path needs to bring the HUD up to date.
  const Rewards shown{Config::RewardInfo(goodsType, goodsIdx, goodsCnt)};
  if (!root) {
    SyncHud(shown);
    if (OnEnd) OnEnd();
    return;
  }
  // For currencies the text is a mere switch: the marker turns the effect's own text on, and any
  // other text is ignored. Other goods get viewText itself.
  const bool showText = viewText == ShowTextMarker;
  EffectSystem& effects = root->EffectSystem();
  if (goodsType == Config::TypeCurrency) {
    const bool seasonal = goodsIdx == static_cast<int>(Config::CurrencyID::SeasonalMoney) ||
                          goodsIdx == static_cast<int>(Config::CurrencyID::SeasonalMaterial);
    // Everything is captured by copy, goodsCnt included although it is a reference parameter, so
    // the callback does not depend on the caller's variables.
    auto set = [=](CurrencyEffect* e) {
      if (!e) return;
      e->Set(goodsIdx, goodsCnt, worldStartPos, worldEndPos, OnEnd, delay, showText, delayOnEnd);
      OverAll(e, underOrder);
    };
    if (seasonal) {
      if (!EffectAvailable<CurrencyEffectSeasonal>(root))
        return EndUnshown("effect", EffectKey<CurrencyEffectSeasonal>(), shown, OnEnd);
      // The pool tells effects apart by type, so the seasonal one is asked for by its own type;
      // the small wrapper passes it to the shared setup as a CurrencyEffect.
      effects.MultiPlay<CurrencyEffectSeasonal>(worldStartPos, [set](CurrencyEffectSeasonal* e) { set(e); });
    } else {
      if (!EffectAvailable<CurrencyEffect>(root))
        return EndUnshown("effect", EffectKey<CurrencyEffect>(), shown, OnEnd);
      effects.MultiPlay<CurrencyEffect>(worldStartPos, set);
    }
    return;
  }
  // Goods that are not currencies share one effect. It is given the middle point, which the
  // currency effect has no use for, but not delayOnEnd, which therefore acts on currencies alone.
  if (!EffectAvailable<GoodEffect>(root)) return EndUnshown("effect", EffectKey<GoodEffect>(), shown, OnEnd);
  effects.MultiPlay<GoodEffect>(worldStartPos, [=](GoodEffect* e) {
    if (!e) return;
    e->Set(goodsType, goodsIdx, goodsCnt, OnEnd, viewText, "Show", worldStartPos, worldMiddlePos, worldEndPos, delay);
    OverAll(e, underOrder);
  });
}

// ---- Reward lists

void ProjectUtility::PlayRewardEffect(engine::Vector3 startPos, const Rewards& rewardList, std::function<void()> OnEnd,
                                      float /*delay*/, bool reward, bool underOrder, engine::Transform* targetTrans) {
  // Sorts the list into legendary managers, other manager grades and the rest, draws and grants,
  // and then starts the chain of popups. The flow is shared because it must outlive this call: the
  // popups close much later.
  auto flow = std::make_shared<RewardFlow>();
  flow->startPos = startPos;
  flow->underOrder = underOrder;
  flow->targetTrans = targetTrans;
  flow->OnEnd = std::move(OnEnd);
  const int managerGrade = Config::RewardTypeInt(Config::RewardType::ManagerGrade);
  // These pointers lead into the caller's list and are valid for this call only. What the later
  // steps need is copied or moved into the flow.
  std::vector<const Config::RewardInfo*> special;
  std::vector<const Config::RewardInfo*> grades;
  for (const auto& r : rewardList) {
    if (r.type == managerGrade && r.idx == ManagerSystem::LegendGrade)
      special.push_back(&r);
    else if (r.type == managerGrade)
      grades.push_back(&r);
    else
      flow->rest.push_back(r);
  }
  // Every grant comes before the first popup: the rest, then every entry's cards, so a popup that never closes
  // costs the player nothing.
  UserDataSystem* user = reward ? GameSystems::Current().UserData : nullptr;
  // Without the reward flag user is null: the cards below are still drawn and shown, but nothing
  // is granted.
  if (user) GrantAll(user, flow->rest);
  for (const auto* entry : special) {
    // The cards are drawn once, and the same list is granted and then shown, so the popup cannot
    // differ from what the player got. An entry with a value of 3 asks for 3 cards and still makes
    // a single popup.
    Rewards cards = GetRandomManagerRewardByGrade(entry->idx, DrawCount(entry->value), -1);
    if (user) GrantAll(user, cards);
    flow->special.push_back(std::move(cards));
  }
  for (const auto* entry : grades) {
    Rewards cards = GetRandomManagerRewardByGrade(entry->idx, DrawCount(entry->value), -1);
    if (user) GrantAll(user, cards);
    flow->grades.emplace_back(entry->idx, std::move(cards));
  }
  // The flow is moved out, so this function must not touch it after this call. With both queues
  // empty the chain goes straight to the panel.
  RunSpecialStep(std::move(flow));
}

void ProjectUtility::PlayRewardEffect(engine::Vector3 startPos, const Config::RewardInfo& rewardInfo,
                                      std::function<void()> OnEnd, float delay, bool reward, bool underOrder,
                                      engine::Transform* targetTrans) {
  // Wraps the one reward in a list, so a manager grade is drawn and shown just as it would be from
  // a longer list.
  PlayRewardEffect(startPos, Rewards{rewardInfo}, std::move(OnEnd), delay, reward, underOrder, targetTrans);
}

void ProjectUtility::PlayRewardEffect(engine::Vector3 startPos, int rewardType, int rewardIdx, const BigInteger& value,
                                      std::function<void()> OnEnd, float delay, bool reward, bool underOrder,
                                      engine::Transform* targetTrans) {
  PlayRewardEffect(startPos, Config::RewardInfo(rewardType, rewardIdx, value), std::move(OnEnd), delay, reward,
                   underOrder, targetTrans);
}

void ProjectUtility::PlayRewardEffect(engine::Vector3 startPos, const std::vector<int>& rewardType,
                                      const std::vector<int>& rewardIdx, const std::vector<BigInteger>& value,
                                      std::function<void()> OnEnd, float delay, bool /*reward*/, bool underOrder,
                                      engine::Transform* targetTrans) {
  // Rewards given as parallel lists go straight to the panel: they are not granted here, and
  // manager grades are not turned into cards.
  RewardGetEffect(startPos, rewardType, rewardIdx, value, std::move(OnEnd), delay, underOrder, targetTrans);
}

void ProjectUtility::RewardGetEffect(engine::Vector3 pos, const Rewards& rewards, std::function<void()> OnEnd,
                                     float /*delay*/, bool underOrder, engine::Transform* targetTrans) {
  // An empty list still ends properly, which the chain of popups relies on when every entry was a
  // manager grade.
  if (rewards.empty()) {
    if (OnEnd) OnEnd();
    return;
  }
  if (!TemplateThere("reward panel", GetRewardEffect::kAssetKey, rewards, OnEnd)) return;
  GameRoot* root = GameRoot::GetInstance();
  engine::Transform* parent = targetTrans ? targetTrans : UIRoot(root);
  // Loading may finish after the caller's list is gone, since that list can belong to a flow that
  // ends meanwhile; the callback therefore captures its own copies.
  engine::AssetStore::InstantiateAsync(GetRewardEffect::kAssetKey, parent)
      .Completed([pos, rewards, OnEnd, underOrder](const engine::InstantiateOperation& op) {
        engine::GameObject* go = op.Succeeded() ? op.Result() : nullptr;
        GetRewardEffect* panel = go ? go->GetComponent<GetRewardEffect>() : nullptr;
        if (!panel) {
          // An object that loaded without the expected component would otherwise stay under the
          // parent with nobody to remove it.
          if (go) engine::AssetStore::ReleaseOrDestroy(go);
          EndUnshown("reward panel", GetRewardEffect::kAssetKey, rewards, OnEnd);
          return;
        }
        // From here on the panel has OnEnd; up to this point the failure paths call it, so it is
        // handed over on one path only.
        panel->Init(pos, rewards, OnEnd);
        OverAll(panel, underOrder);
      });
}

void ProjectUtility::RewardGetEffect(engine::Vector3 pos, const std::vector<int>& rewardType,
                                     const std::vector<int>& rewardIdx, const std::vector<BigInteger>& value,
                                     std::function<void()> OnEnd, float /*delay*/, bool underOrder,
                                     engine::Transform* targetTrans) {
  // This list serves the failure path alone. The amounts are 0 because the HUD is brought up from
  // the stored amount and reads only type and index. The shorter list sets the length: 3 types
  // with 2 indices give 2 entries.
  Rewards shown;
  for (size_t i = 0; i < std::min(rewardType.size(), rewardIdx.size()); ++i)
    shown.emplace_back(rewardType[i], rewardIdx[i], BigInteger(0));
  if (!TemplateThere("reward panel", GetRewardEffect::kAssetKey, shown, OnEnd)) return;
  GameRoot* root = GameRoot::GetInstance();
  engine::Transform* parent = targetTrans ? targetTrans : UIRoot(root);
  engine::AssetStore::InstantiateAsync(GetRewardEffect::kAssetKey, parent)
      .Completed([=](const engine::InstantiateOperation& op) {
        engine::GameObject* go = op.Succeeded() ? op.Result() : nullptr;
        GetRewardEffect* panel = go ? go->GetComponent<GetRewardEffect>() : nullptr;
        if (!panel) {
          if (go) engine::AssetStore::ReleaseOrDestroy(go);
          EndUnshown("reward panel", GetRewardEffect::kAssetKey, shown, OnEnd);
          return;
        }
        // The panel gets the three lists as the caller passed them, not the shortened list made
        // for the failure path.
        panel->Init(pos, rewardType, rewardIdx, value, OnEnd);
        OverAll(panel, underOrder);
      });
}

// ---- Icons, bags, sparks and curves

void ProjectUtility::IconGetEffect(engine::Vector3 worldStartPos, engine::Vector3 worldEndPos, int type,
                                   const std::string& Icon, std::function<void()> OnEnd,
                                   std::function<void(engine::GameObject*)> OnLoadObj, bool isCenter,
                                   const std::string& endSoundKey, const std::string& Ani, float firstmovetime) {
  GameRoot* root = GameRoot::GetInstance();
  const InGameMode* mode = CurMode(root);
  // The middle point is taken now, where the view is when the icon is asked for.
  const engine::Vector3 middle = isCenter && mode ? mode->CenterPos() : worldStartPos;
  // The reward list is empty because an icon stands for no granted amount; on failure there is no
  // HUD counter to bring up to date and OnEnd alone runs.
  if (!TemplateThere("icon", RewardIcon::TemplateKey, {}, OnEnd)) return;
  engine::AssetStore::InstantiateAsync(RewardIcon::TemplateKey, UIRoot(root))
      .Completed([=](const engine::InstantiateOperation& op) {
        engine::GameObject* go = op.Succeeded() ? op.Result() : nullptr;
        RewardIcon* icon = go ? go->GetComponent<RewardIcon>() : nullptr;
        if (!icon) {
          if (go) engine::AssetStore::ReleaseOrDestroy(go);
          EndUnshown("icon", RewardIcon::TemplateKey, {}, OnEnd);
          return;
        }
        // The caller sees the object before the icon is set to play, so it can still adjust it.
        if (OnLoadObj) OnLoadObj(go);
        icon->SetPlayIcon(worldStartPos, middle, worldEndPos, Icon, static_cast<RewardIcon::RewardIconType>(type),
                          OnEnd, endSoundKey, 0, Ani, firstmovetime);
      });
}

void ProjectUtility::PlayBagGoodsEffect(engine::Vector3 startPos, engine::Vector3 endPos, int rewardType, int rewardIdx,
                                        const BigInteger& value, int mode, std::function<void()> OnEnd) {
  GameRoot* root = GameRoot::GetInstance();
  if (!CurMode(root)) {
    if (OnEnd) OnEnd();
    return;
  }
  // The flight without a bag, used by both early exits below. Neither this flight nor the one from
  // the bag grants anything: reward is false in both.
  auto flyAtOnce = [=] {
    PlayGoodsEffect(rewardType, rewardIdx, value,
                    {.isCenterStart = true, .OnEnd = OnEnd, .endPos = endPos, .delayOnEnd = 0.5f, .reward = false});
  };
  if (root->UISystem().IsScreenAction(UIBase::HUDType::All)) return flyAtOnce();
  if (!EffectAvailable<GetRewardBaggage>(root)) {
    engine::Log::Warning("ProjectUtility: effect \"{}\" could not be made; the goods fly without the bag",
                         EffectKey<GetRewardBaggage>());
    return flyAtOnce();
  }
  const auto pointMode = static_cast<GetRewardBaggage::PointMode>(mode);
  root->EffectSystem().MultiPlay<GetRewardBaggage>(startPos, [=](GetRewardBaggage* bag) {
    if (!bag) return;
    // The bag comes from a pool and may be gone by the time the goods have landed, so the
    // callbacks ask the reference again instead of keeping the pointer.
    engine::Ref<GetRewardBaggage> bagRef(bag);
    // Closes the bag before the caller goes on. A bag that is already gone does not keep OnEnd
    // from running.
    auto ended = [bagRef, OnEnd] {
      if (GetRewardBaggage* b = bagRef.Get()) b->Hide();
      if (OnEnd) OnEnd();
    };
    bag->ShowBag(pointMode, [=] {
      // The receiving point is read when the bag calls back, not when it is requested. If the bag
      // or the point is missing, the goods fly to the caller's endPos.
      const GetRewardBaggage* b = bagRef.Get();
      const engine::Transform* receiver = b ? b->GetEndPos(pointMode) : nullptr;
      PlayGoodsEffect(rewardType, rewardIdx, value,
                      {.isCenterStart = true,
                       .OnEnd = ended,
                       .endPos = receiver ? receiver->position() : endPos,
                       .delayOnEnd = 0.5f,
                       .reward = false});
    });
  });
}

void ProjectUtility::PlayHitEffect(engine::Vector3 pos) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // Nobody keeps a handle to the spark, so it is told to remove itself after HitEffectSeconds.
  root->EffectSystem().MultiPlay<GoodsHitEffect>(pos, [](GoodsHitEffect* e) {
    if (e) e->SetAutoRemove(true, HitEffectSeconds);
  });
}

void ProjectUtility::PlayCurveEffect(engine::Vector3 startPos, int rewardType, int rewardIdx, int rewardGrade,
                                     std::function<void()> OnEnd, float delay, bool ispopup, bool underOrder) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) {
    SyncHud(rewardType, rewardIdx);
    if (OnEnd) OnEnd();
    return;
  }
  // The end point is worked out now and copied into the callback, so later changes of the screen
  // do not move the target of this flight.
  const engine::Vector3 end = root->GetRewardEndPos(rewardType, rewardIdx, ispopup);
  // The seasonal game has a template of its own; the choice is made once, and the same key serves
  // the check, the load and the warning.
  const std::string key = root->CurGameType == GameType::Seasonal ? GoodsCurveSeasonalKey : GoodsCurveKey;
  // The amount 0 is a filler: the failure path needs only type and index to find the HUD counter.
  if (!TemplateThere("curved goods", key, {Config::RewardInfo(rewardType, rewardIdx, BigInteger(0))}, OnEnd)) return;
  engine::AssetStore::InstantiateAsync(key, UIRoot(root)).Completed([=](const engine::InstantiateOperation& op) {
    engine::GameObject* go = op.Succeeded() ? op.Result() : nullptr;
    GoodEffect* goods = go ? go->GetComponent<GoodEffect>() : nullptr;
    if (!goods) {
      if (go) engine::AssetStore::ReleaseOrDestroy(go);
      EndUnshown("curved goods", key, {Config::RewardInfo(rewardType, rewardIdx, BigInteger(0))}, OnEnd);
      return;
    }
    goods->SetCurveMove(startPos, end, rewardType, rewardIdx, rewardGrade, OnEnd, delay);
    OverAll(goods, underOrder);
  });
}

// ---- Count-ups and colour fades

engine::Tween ProjectUtility::ToTweenBigint(float duration, const BigInteger& start, const BigInteger& end,
                                            std::function<void(const BigInteger&)> onChange, bool onlyChanged) {
  // A BigInteger is too large for the tween itself, so an int runs to 100 and stands for the
  // percentage done. It is shared because the getter and the setter must see the same number, and
  // both outlive this call.
  auto step = std::make_shared<int>(1);
  const BigInteger diff = end - start;
  return engine::Tweens::To([step] { return *step; },
                            [step, start, diff, onChange = std::move(onChange), onlyChanged](int x) {
                              *step = x;
                              if (!onChange) return;
                              // Multiplying comes before dividing, or small differences would be
                              // lost: with start 1000, end 1050 and x 30, 50 * 30 / 100 is 15,
                              // while 50 / 100 first would give 0. The caller then gets 1015, or
                              // 15 with onlyChanged. At x 100 the result is exactly the end value,
                              // and a negative difference counts down.
                              const BigInteger add = diff * BigInteger(x) / BigInteger(100);
                              onChange(onlyChanged ? add : start + add);
                            },
                            100, duration);
}

engine::Routine ProjectUtility::ColorFadeOnce(std::function<void(engine::Color)> onColorChanged,
                                              engine::Color startColor, engine::Color endColor, float duration) {
  float elapsed = 0;
  // A duration of 0 or less skips the loop, and the end colour is reported once. That also keeps
  // the division below away from zero.
  while (elapsed < duration) {
    if (onColorChanged)
      onColorChanged(engine::Color::Lerp(startColor, endColor, std::clamp(elapsed / duration, 0.f, 1.f)));
    co_await engine::WaitNextFrame();
    elapsed += engine::Time::deltaTime();
  }
  // Frames rarely land exactly on the duration, so the end colour is set by itself. With a
  // duration of 1 and frames of 0.4, the loop reports 0, 0.4 and 0.8 of the way, and this line
  // completes the fade.
  if (onColorChanged) onColorChanged(endColor);
}

engine::Routine ProjectUtility::ColorFadeLoopBetween(std::function<void(engine::Color)> onColorChanged,
                                                     engine::Color startColor, engine::Color endColor, float duration) {
  if (duration <= 0) {
    // No time to fade in: the end colour, once.
    if (onColorChanged) onColorChanged(endColor);
    co_return;
  }
  float elapsed = 0;
  // With a positive duration this loop has no end of its own; whoever starts the routine must stop
  // it, and what onColorChanged uses must live until then.
  for (;;) {
    if (elapsed >= duration) {
      // The colour just reached becomes the new start, so the fade turns round without a jump.
      // Setting elapsed to 0 drops the part of the frame that went past the duration.
      std::swap(startColor, endColor);
      elapsed = 0;
    }
    if (onColorChanged)
      onColorChanged(engine::Color::Lerp(startColor, endColor, std::clamp(elapsed / duration, 0.f, 1.f)));
    co_await engine::WaitNextFrame();
    elapsed += engine::Time::deltaTime();
  }
}

engine::Routine ProjectUtility::ColorFadeLoopRandom(engine::Color startColor, float duration,
                                                    std::function<void(engine::Color)> onColorChanged) {
  engine::Random& random = engine::Random::Default();
  // The alpha is fixed at 1, so the targets are opaque. A start colour with another alpha fades to
  // full opacity during the first leg.
  auto draw = [&random] { return engine::Color(random.Value(), random.Value(), random.Value(), 1); };
  if (duration <= 0) {
    // With no time to fade, no target is drawn and the start colour is reported once.
    if (onColorChanged) onColorChanged(startColor);
    co_return;
  }
  engine::Color target = draw();
  float elapsed = 0;
  for (;;) {
    if (elapsed >= duration) {
      // The old target becomes the start before the new one is drawn; in the other order the
      // colour would jump. As above, the loop runs until the routine is stopped from outside.
      startColor = target;
      target = draw();
      elapsed = 0;
    }
    if (onColorChanged)
      onColorChanged(engine::Color::Lerp(startColor, target, std::clamp(elapsed / duration, 0.f, 1.f)));
    co_await engine::WaitNextFrame();
    elapsed += engine::Time::deltaTime();
  }
}

}  // namespace Kestrune
