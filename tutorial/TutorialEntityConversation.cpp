/*
 * Runs the tutorial steps that speak through the conversation box. Two of them tell a list of
 * lines: StartTelling shows the box and places the highlight, then a TellLines routine puts up one
 * line at a time. That routine and the per-frame Update meet in isNext, which TakeRelease sets on
 * a pointer release and the routine clears and waits for. The third shows a single line, sets up a
 * click area and watches in Update for a tap inside it, which it passes on to the target. The
 * steps share one template check for the box and the padding.
 */
#include "tutorial/TutorialEntityConversation.h"

#include <fmt/format.h>

#include <cmath>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/SeasonalTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/GameRoot.h"
#include "seasonal/SeasonalSystem.h"
#include "tutorial/TutorialConversation.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TutorialEntityConversation);
ENGINE_REGISTER_COMPONENT(TutorialEntityConversationTarget);
ENGINE_REGISTER_COMPONENT(TutorialEntityConversationClick);

ENGINE_DEFINE_FIELDS(TutorialEntityConversation::Conversation) {
  fields.Add("Script", &TutorialEntityConversation::Conversation::Script)
      .Add("isShowImg", &TutorialEntityConversation::Conversation::isShowImg);
}
ENGINE_DEFINE_FIELDS(TutorialEntityConversationTarget::Conversation) {
  fields.Add("Script", &TutorialEntityConversationTarget::Conversation::Script)
      .Add("isShowImg", &TutorialEntityConversationTarget::Conversation::isShowImg)
      .Add("target", &TutorialEntityConversationTarget::Conversation::target);
}
// hTarget and isNext are public but not listed, as they are run-time state set while the step
// plays.
ENGINE_DEFINE_FIELDS(TutorialEntityConversation) {
  fields.Add("TutoConversation", &TutorialEntityConversation::TutoConversation)
      .Add("Conversations", &TutorialEntityConversation::Conversations)
      .Add("highlightMask", &TutorialEntityConversation::highlightMask)
      .Add("highlightID", &TutorialEntityConversation::highlightID)
      .Add("paddingValue", &TutorialEntityConversation::paddingValue);
}
ENGINE_DEFINE_FIELDS(TutorialEntityConversationTarget) {
  fields.Add("TutoConversation", &TutorialEntityConversationTarget::TutoConversation)
      .Add("Conversations", &TutorialEntityConversationTarget::Conversations)
      .Add("highlightMask", &TutorialEntityConversationTarget::highlightMask)
      .Add("highlightID", &TutorialEntityConversationTarget::highlightID)
      .Add("paddingValue", &TutorialEntityConversationTarget::paddingValue);
}
// Conversations is a single line here, although the two telling steps use the same field name for
// a list.
ENGINE_DEFINE_FIELDS(TutorialEntityConversationClick) {
  fields.Add("TutoConversation", &TutorialEntityConversationClick::TutoConversation)
      .Add("Conversations", &TutorialEntityConversationClick::Conversations)
      .Add("mask", &TutorialEntityConversationClick::mask)
      .Add("maskTrans", &TutorialEntityConversationClick::maskTrans)
      .Add("id", &TutorialEntityConversationClick::id)
      .Add("clickobj", &TutorialEntityConversationClick::clickobj)
      .Add("targetIdx", &TutorialEntityConversationClick::targetIdx)
      .Add("targetSubIdx", &TutorialEntityConversationClick::targetSubIdx)
      .Add("paddingValue", &TutorialEntityConversationClick::paddingValue)
      .Add("clickObjDirectPos", &TutorialEntityConversationClick::clickObjDirectPos)
      .Add("clickObjOffset", &TutorialEntityConversationClick::clickObjOffset);
}

namespace {

// Each line stays at least this long, in game time, before a release moves on.
constexpr double kLineSeconds = 1.0;

// Refuses a template without a box or with unusable padding. The finite test is needed beside the
// comparison, because NaN <= 0 is false and NaN would otherwise pass. The highlight mask and
// target are not checked.
bool CheckBoxAndPadding(const TutorialConversation* box, float padding, std::string& problem) {
  if (!box) {
    problem = "TutoConversation names no conversation box";
    return false;
  }
  if (!std::isfinite(padding) || padding <= 0) {
    problem = fmt::format("paddingValue {} is not above 0", padding);
    return false;
  }
  return true;
}

// The highlight over `highlightID`'s target; left out when there is none or it gives no rectangle.
void PlaceHighlight(TutorialIdent highlightID, float padding, engine::RectTransform* highlightMask,
                    engine::Ref<engine::GameObject>& hTarget) {
  // The highlight is only an addition to the lines, so a target that cannot be found is passed
  // over and the telling goes on; a click step completes as unfinishable in that case.
  if (highlightID == TutorialIdent::None) return;
  engine::GameObject* found = nullptr;
  if (!TutorialEntity::ResolveTarget(highlightID, -1, -1, found) || !found) return;
  // Recorded before the rectangle is known, so hTarget can be set although no highlight was
  // placed.
  hTarget = found;
  const std::optional<TutorialEntity::PaddedRect> rect = TutorialEntity::PaddedViewportRect(found, padding);
  if (!rect) return;
  TutorialEntity::PlaceOnRect(highlightMask, rect->min, rect->max);
}

// Accepts null, so the box can be hidden at the end even if it was destroyed while the lines ran.
void ShowBox(TutorialConversation* box, bool show) {
  if (box) KrUtility::SetActiveCheck(box->gameObject(), show);
}

// The told steps' shared start: the box shown and the highlight placed before the lines start (with no lines
// the step is over inside the routine's start, and a highlight placed after that would stay on).
template <class Step>
void StartTelling(Step& step) {
  ShowBox(step.TutoConversation.Get(), true);
  PlaceHighlight(step.highlightID, step.paddingValue, step.highlightMask.Get(), step.hTarget);
}

// Each line for at least a second of game time, then until the next release; then the box hidden and the step
// done. `show` puts a line into the box.
template <class Step, class Show>
engine::Routine TellLines(Step* step, Show show) {
  // The callable is taken by value so that it lives in the coroutine's frame; the lambda written
  // in Lines() is a temporary that is gone before the first wait is over. With no lines the loop
  // is skipped, and the box is hidden and the step completed straight away.
  for (size_t i = 0; i < step->Conversations.size(); ++i) {
    // The box is fetched again for each line because the waits between them leave time for it to
    // be destroyed. Without it the line is not shown, but its waits still run.
    if (TutorialConversation* box = step->TutoConversation.Get()) show(*box, step->Conversations[i]);
    co_await engine::WaitForSeconds(kLineSeconds);
    // Cleared after the second, not before it, so early releases are thrown away. A release at 0.4
    // s sets the flag, this line clears it at 1.0 s, and a release at 1.3 s brings the next line.
    // It also clears the release that ended the previous line.
    step->isNext = false;
    auto next = engine::WaitUntil([step] { return step->isNext; });
    co_await next;
  }
  ShowBox(step->TutoConversation.Get(), false);
  // The step may have been completed some other way during the waits, and Done must not run twice.
  if (!step->Complete) step->Done();
}

// A release moves a shown line on once its second is over.
template <class Step>
void TakeRelease(Step& step) {
  // Runs every frame, even during a line's first second; TellLines decides which releases count.
  // Several releases before the routine looks again move on by one line only.
  if (engine::Input::GetPrimaryUp() && !step.isNext) step.isNext = true;
}

}  // namespace

// ---- Conversation

bool TutorialEntityConversation::CheckTemplate(std::string& problem) const {
  return CheckBoxAndPadding(TutoConversation.Get(), paddingValue, problem);
}

void TutorialEntityConversation::StartEntity() {
  TutorialEntity::StartEntity();
  StartTelling(*this);
  StartCoroutine(Lines());
}

engine::Routine TutorialEntityConversation::Lines() {
  // Set is given the key from the template, whereas the seasonal kind below works out its text
  // first and hands it to SetCustom.
  return TellLines(this, [](TutorialConversation& box, const Conversation& line) {
    box.Set(line.Script, line.isShowImg, false);
  });
}

void TutorialEntityConversation::Update() { TakeRelease(*this); }

// ---- ConversationTarget

std::string TutorialEntityConversationTarget::Conversation::GetScript() const {
  // Called as each line is shown, so it uses the theme of that moment. A plain line is just its
  // own localised text.
  const Localize* texts = Config::Localize();
  if (target != ScriptTarget::SeasonalName && target != ScriptTarget::SeasonalDesc)
    return LocalizeExtension::GetString(texts, Script);
  GameRoot* root = GameRoot::GetInstance();
  const Seasonal_ThemeData* theme = root ? root->SeasonalSystem().ThemeTd : nullptr;
  // Without a theme the text is empty, but the line still takes its second and its release like
  // any other.
  if (!theme) return {};
  // The description comes wholly from the theme, so Script is ignored. For the name, a Script text
  // of "Welcome to {0}" and a theme called "Spring" give "Welcome to Spring".
  if (target == ScriptTarget::SeasonalDesc) return LocalizeExtension::GetString(texts, theme->tutorial_desc());
  return LocalizeExtension::GetFormat(texts, Script, LocalizeExtension::GetString(texts, theme->name()));
}

bool TutorialEntityConversationTarget::CheckTemplate(std::string& problem) const {
  return CheckBoxAndPadding(TutoConversation.Get(), paddingValue, problem);
}

void TutorialEntityConversationTarget::StartEntity() {
  TutorialEntity::StartEntity();
  StartTelling(*this);
  StartCoroutine(Lines());
}

engine::Routine TutorialEntityConversationTarget::Lines() {
  return TellLines(this, [](TutorialConversation& box, const Conversation& line) {
    box.SetCustom(line.GetScript(), line.isShowImg);
  });
}

void TutorialEntityConversationTarget::Update() { TakeRelease(*this); }

// ---- ConversationClick

bool TutorialEntityConversationClick::CheckTemplate(std::string& problem) const {
  return CheckBoxAndPadding(TutoConversation.Get(), paddingValue, problem);
}

void TutorialEntityConversationClick::StartEntity() {
  TutorialEntity::StartEntity();
  if (engine::RectTransform* m = maskTrans.Get()) m->gameObject()->SetActive(false);
  if (TutorialConversation* box = TutoConversation.Get()) {
    ShowBox(box, true);
    box->Set(Conversations.Script, Conversations.isShowImg, false);
  }
  ClickSetup s;
  s.mask = mask;
  s.maskTrans = maskTrans.Get();
  s.id = id;
  s.clickobj = clickobj.Get();
  s.targetIdx = targetIdx;
  s.targetSubIdx = targetSubIdx;
  s.paddingValue = paddingValue;
  s.clickObjOffset = clickObjOffset;
  // False means SetupClickArea has already completed the step, and Update then never looks for a
  // tap.
  ready_ = SetupClickArea(s);
}

void TutorialEntityConversationClick::Update() {
  // ready_ is tested first because TapReleasedInside also arms the step on a press, which must not
  // happen before the click area exists.
  if (ready_ && !Complete && TapReleasedInside()) Click();
}

void TutorialEntityConversationClick::Click() {
  // Cleared first, so one tap is taken and no later release can enter here again.
  ready_ = false;
  if (engine::RectTransform* m = maskTrans.Get()) m->gameObject()->SetActive(false);
  // The step finishes before the target receives the tap, so whatever the target's handler starts
  // already finds this step complete and its mask hidden. The target is read from its Ref only
  // after Done, in case Done led to its destruction.
  Done();
  PassTapOn(target.Get());
}

}  // namespace Kestrune
