/*
 * Flies a reward icon from a start point through a middle point to an end point, then lands it,
 * which syncs the HUD for a currency and runs the caller's callback. Set prepares the visuals and
 * builds the flight_ sequence; SetCurveMove works out the middle of an arc and passes it to Set.
 * Land is reached from the sequence, or early through FinishFlight when the effect is disabled or
 * given a new flight. landed_ keeps a flight from landing twice, and flightNumber_ makes the
 * sequence's callbacks ignore a flight that is no longer current.
 */
#include "ui/GoodEffect.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(GoodEffect);
ENGINE_DEFINE_FIELDS(GoodEffect) {
  fields.Add("icon", &GoodEffect::icon)
      .Add("seasonalRoot", &GoodEffect::seasonalRoot)
      .Add("seasonalFrame", &GoodEffect::seasonalFrame)
      .Add("Bg", &GoodEffect::Bg)
      .Add("Frame", &GoodEffect::Frame)
      .Add("animator", &GoodEffect::animator)
      .Add("firstMoveTime", &GoodEffect::firstMoveTime)
      .Add("secondMoveTime", &GoodEffect::secondMoveTime)
      .Add("firstEffectTime", &GoodEffect::firstEffectTime)
      .Add("iconIdleScale", &GoodEffect::iconIdleScale)
      .Add("itemCnt", &GoodEffect::itemCnt)
      .Add("hitEffect", &GoodEffect::hitEffect)
      .Add("titleText", &GoodEffect::titleText)
      .Add("ClothEffect", &GoodEffect::ClothEffect);
}

namespace {
// Switches the game object that carries the component; an empty reference is skipped.
template <class T>
void Show(const engine::Ref<T>& part, bool on) {
  if (T* p = part.Get()) KrUtility::SetActiveCheck(p->gameObject(), on);
}
void ShowObject(const engine::Ref<engine::GameObject>& part, bool on) { KrUtility::SetActiveCheck(part, on); }

std::shared_ptr<engine::Sprite> CommonSprite(const std::string& key) {
  Config* config = Config::Instance();
  return config ? config->GetAtlasImg("common", key) : nullptr;
}

// Shows the icon and the count once the frame's layout has run, so they never flash at the old place.
engine::Routine ShowAtEndOfFrame(engine::Ref<GoodEffect> effect) {
  co_await engine::WaitForEndOfFrame();
  GoodEffect* e = effect.Get();
  if (!e) co_return;
  Show(e->icon, true);
  Show(e->itemCnt, true);
}
}  // namespace

void GoodEffect::KillFlight() {
  if (flight_) flight_.Kill();
}

void GoodEffect::Land() {
  if (landed_) return;
  // Set before the callback runs, so a callback that disables this effect does not land it again
  // through OnDisable.
  landed_ = true;
  // The icon shrinks and the count disappears only when there is a hit effect to take their place;
  // otherwise both stay as they flew.
  if (hitEffect) {
    ShowObject(hitEffect, true);
    if (engine::Image* image = icon.Get()) image->transform()->SetLocalScale(iconIdleScale);
    Show(itemCnt, false);
  }
  Show(Bg, false);
  Show(Frame, false);
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(kLandSound);
  if (goodsType_ == Config::TypeCurrency)
    if (UserDataSystem* user = GameSystems::Current().UserData) user->SyncHUDCurrency(goodsIdx_);
  // Moved out and cleared first, because the callback may call Set on this same effect and the new
  // onEnd_ must survive.
  auto action = std::move(onEnd_);
  onEnd_ = nullptr;
  if (action) action();
}

// The order matters: the new number outdates the old callbacks, and the kill comes before Land
// because Land's callback may start a new flight_, which a later kill would stop.
void GoodEffect::FinishFlight() {
  ++flightNumber_;
  KillFlight();
  Land();
}

void GoodEffect::OnDisable() {
  // Returned while in the air: the reward still lands, once.
  if (!landed_) FinishFlight();
}

// Only stops the tween; nothing is landed from here.
void GoodEffect::OnDestroy() { KillFlight(); }

void GoodEffect::Set(int goodsType, int goodsIdx, const engine::BigInteger& goodsCnt, std::function<void()> OnEnd,
                     const std::string& viewText, const std::string& aniName, engine::Vector3 worldStartPos,
                     engine::Vector3 worldMiddlePos, engine::Vector3 worldEndPos, float delay) {
  // A flight still running on this instance lands now, before the new one takes it over.
  if (!landed_) FinishFlight();
  // Land reads the type, index and callback stored below, so the old flight has to land before
  // they are overwritten.
  ++flightNumber_;
  goodsType_ = goodsType;
  goodsIdx_ = goodsIdx;
  onEnd_ = std::move(OnEnd);
  landed_ = false;
  StartCoroutine(ShowAtEndOfFrame(engine::Ref<GoodEffect>(this)));
  // A landing shrinks the icon to its idle scale; every flight starts at the scale it was laid out with.
  if (engine::Image* image = icon.Get()) {
    // Read on the first Set only; a later read could pick up the idle scale left by a landing and
    // take it for the laid-out size.
    if (!iconScaleKept_) {
      iconScale_ = image->transform()->localScale();
      iconScaleKept_ = true;
    }
    image->transform()->SetLocalScale(iconScale_);
  }

  transform()->SetPosition(worldStartPos);
  ShowObject(ClothEffect, false);
  ShowObject(hitEffect, false);
  Show(Bg, true);
  Show(Frame, true);
  if (engine::Image* image = icon.Get()) {
    KrUtility::SetActiveCheck(image->gameObject(), true);
    image->SetSprite(ProjectUtility::GetRewardIconImg(goodsType, goodsIdx).get());
  }

  const bool seasonalManager = goodsType == Config::RewardTypeInt(Config::RewardType::SManager);
  const bool seasonalFacility = goodsType == Config::RewardTypeInt(Config::RewardType::SFacility);
  ShowObject(seasonalRoot, seasonalManager || seasonalFacility);
  if (engine::Image* frame = seasonalFrame.Get()) {
    if (seasonalFacility) {
      frame->SetSprite(CommonSprite("Common_Frame_Card_00").get());
    } else if (seasonalManager) {
      const Tables* tables = Tables::Instance();
      const auto* infos = tables ? tables->GetTable<Seasonal_Manager_Info>() : nullptr;
      // The grade picks the frame with two digits, so grade 3 gives "Common_Frame_Card_03".
      // Without a row the frame keeps the sprite it had.
      if (const Seasonal_Manager_InfoData* row = infos ? infos->GetData(goodsIdx) : nullptr)
        frame->SetSprite(CommonSprite(fmt::format("Common_Frame_Card_{:02}", row->grade())).get());
    }
  }

  if (engine::Text* title = titleText.Get()) {
    KrUtility::SetActiveCheck(title->gameObject(), !viewText.empty());
    if (!viewText.empty()) title->SetText(viewText);
  }
  // A zero amount leaves the text empty, except for money, which is formatted even at zero.
  if (engine::Text* count = itemCnt.Get()) {
    if (goodsType == Config::TypeCurrency && goodsIdx == Config::IdMoney)
      count->SetText(KrUtility::CalculateMoneyToString(goodsCnt));
    else
      count->SetText(goodsCnt == engine::BigInteger(0) ? std::string() : goodsCnt.ToString());
  }
  if (engine::Animator* anim = animator.Get()) anim->Play(aniName, 0, 0.0f);

  engine::Ref<GoodEffect> self(this);
  const int flight = flightNumber_;
  // Gives the effect only while this flight is current. If flight 3 is replaced in the air,
  // FinishFlight makes the number 4 and Set makes it 5, so callbacks holding 3 get null and do
  // nothing.
  auto current = [self, flight]() -> GoodEffect* {
    GoodEffect* e = self.Get();
    return e && e->flightNumber_ == flight ? e : nullptr;
  };
  auto moveTo = [self](engine::Vector3 target, float seconds) {
    return engine::Tweens::To([self] { return self ? self->transform()->position() : engine::Vector3{}; },
                              [self](engine::Vector3 p) {
                                if (!self) return;
                                engine::Transform* t = self->transform();
                                // The world position goes in first and the local z is then
                                // flattened to 0, so the icon stays in its parent's plane whatever
                                // z the target has.
                                t->SetPosition(p);
                                const engine::Vector3 local = t->localPosition();
                                t->SetLocalPosition({local.x, local.y, 0});
                              },
                              target, seconds)
        .SetEase(engine::Ease::InQuart);
  };
  // The steps run one after another. With a delay of 0.2, moves of 0.5 and 0.4, a firstEffectTime
  // of 0.3 and no title, "Hide" starts at 1.0 seconds, the landing comes at 1.4 and the return at
  // 2.4. A title adds kTitleHold before "Hide".
  flight_ = engine::Tweens::MakeSequence();
  flight_.AppendInterval(delay);
  flight_.Append(moveTo(worldMiddlePos, firstMoveTime));
  flight_.AppendInterval(firstEffectTime);
  if (!viewText.empty()) flight_.AppendInterval(kTitleHold);
  flight_.AppendCallback([current] {
    if (GoodEffect* e = current())
      if (engine::Animator* anim = e->animator.Get()) anim->Play("Hide", 0, 0.0f);
  });
  flight_.Append(moveTo(worldEndPos, secondMoveTime));
  flight_.AppendCallback([current] {
    if (GoodEffect* e = current()) e->Land();
  });
  // The object stays active for a second after landing, which leaves the hit effect time on
  // screen. landed_ is already true by then, so switching the object off does not land the reward
  // again.
  flight_.AppendInterval(1.0f);
  flight_.AppendCallback([current] {
    GoodEffect* e = current();
    if (!e) return;
    KrUtility::SetActiveCheck(e->gameObject(), false);
    e->OnForceCollect();
  });
}

void GoodEffect::SetCurveMove(engine::Vector3 worldStartPos, engine::Vector3 worldEndPos, int goodsType,
                              int goodsIdx, int /*grade*/, std::function<void()> OnEnd, float delay) {
  // The middle point lies halfway in x and above the higher end: a start at (0, 1) and an end at
  // (4, 3) give x 2 and y 3 + kCurveRise, at the start's z.
  const engine::Vector3 top{(worldStartPos.x + worldEndPos.x) / 2,
                            std::max(worldStartPos.y, worldEndPos.y) + kCurveRise, worldStartPos.z};
  // The zero amount and empty title mean that the icon flies without a title, and without a number
  // unless it is money.
  Set(goodsType, goodsIdx, engine::BigInteger(0), std::move(OnEnd), {}, "Show", worldStartPos, top, worldEndPos,
      delay);
}

}  // namespace Kestrune
