/*
 * Runs a developer panel whose buttons change the live game: currencies, levels, missions, time,
 * speed and saves. MakeCheatWindow builds the panel from a template at start-up and hands it
 * hidden to the root; Awake then wires reward buttons by currency id and the other buttons by
 * object name. The handlers share one input field: they read its text, parse it strictly, act
 * through the systems of GameRoot, and in many cases clear it afterwards. OpenAll writes top
 * levels into the saved stage data before it initialises the rooms again. Loading a test save runs
 * in two halves, a second apart.
 */
#include "devtools/CheatWindow.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "academy/economy/ManagerSystem.h"
#include "academy/economy/RecruitSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/economy/StudentSystem.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameManager.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/ClassTables.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "game/CheatWindowHook.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/Loading.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "minigames/MiniGameSystem.h"
#include "player/KrFirebaseDataProp.h"
#include "player/ManagerData.h"
#include "player/MiniGameData.h"
#include "player/StageData.h"
#include "player/TrophyData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/TrophySystem.h"
#include "seasonal/SeasonalSystem.h"
#include "services/AdMediationDebugger.h"
#include "services/PluginSystem.h"
#include "services/UserSegmentSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/HUDTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(CheatWindow);
ENGINE_DEFINE_FIELDS(CheatWindow) {
  // The references bound here may be empty, which is why the code tests what Get returns before
  // using one. A panel without, say, a slider or a status text still works for the rest.
  fields.Add("rewardTrans", &CheatWindow::rewardTrans)
      .Add("inputField", &CheatWindow::inputField)
      .Add("curTimeCheat", &CheatWindow::curTimeCheat)
      .Add("curSuccessCheat", &CheatWindow::curSuccessCheat)
      .Add("speedSlider", &CheatWindow::speedSlider)
      .Add("speedText", &CheatWindow::speedText)
      .Add("speedInitBtn", &CheatWindow::speedInitBtn)
      .Add("segmentIdText", &CheatWindow::segmentIdText)
      .Add("buttonRoot", &CheatWindow::buttonRoot)
      .Add("createStudentLimit", &CheatWindow::createStudentLimit);
}

namespace {

// The start-up hook: a build with this file places the panel; without it the root has none.
[[maybe_unused]] const bool kRegistered = [] {
  // Runs during static initialisation, so it does no more than store a function pointer. The root
  // calls the maker later, when it has a canvas to offer. The bool exists only to have something
  // to initialise.
  SetCheatWindowMaker(&MakeCheatWindow);
  return true;
}();

using Handler = void (CheatWindow::*)();
// Pairs a button's object name with a handler that takes no arguments. SetReward needs a type and
// an id, so it is not in the table; CreateRewardButtons binds it with a lambda instead.
struct NamedHandler {
  const char* name;
  Handler handler;
};
// The strings are compared exactly with the names of the button objects under buttonRoot. Renaming
// an object or an entry on one side only leaves that button dead, with a warning from BindButtons.
// A new handler needs a line here as well as its button.
constexpr NamedHandler kHandlers[] = {
    {"SetRewardDetail", &CheatWindow::SetRewardDetail},
    {"SetStageIdx", &CheatWindow::SetStageIdx},
    {"SetFame", &CheatWindow::SetFame},
    {"OpenAll", &CheatWindow::OpenAll},
    {"AddManager", &CheatWindow::AddManager},
    {"AddManagerMax", &CheatWindow::AddManagerMax},
    {"CreateStudent", &CheatWindow::CreateStudent},
    {"AddBox", &CheatWindow::AddBox},
    {"ShowInter", &CheatWindow::ShowInter},
    {"AddPotion", &CheatWindow::AddPotion},
    {"SetMagicTreeTime", &CheatWindow::SetMagicTreeTime},
    {"SetCameraSize", &CheatWindow::SetCameraSize},
    {"SetRecruitTime", &CheatWindow::SetRecruitTime},
    {"ClearTutorial", &CheatWindow::ClearTutorial},
    {"AddStudentExp", &CheatWindow::AddStudentExp},
    {"AddPromoteSuccess", &CheatWindow::AddPromoteSuccess},
    {"ClearMission", &CheatWindow::ClearMission},
    {"AddTime", &CheatWindow::AddTime},
    {"OneTimeReset", &CheatWindow::OneTimeReset},
    {"OneTimeAddPoint", &CheatWindow::OneTimeAddPoint},
    {"MinigameReset", &CheatWindow::MinigameReset},
    {"MinigameChange", &CheatWindow::MinigameChange},
    {"AddTrophy", &CheatWindow::AddTrophy},
    {"SetCamExt", &CheatWindow::SetCamExt},
    {"ChangeLang", &CheatWindow::ChangeLang},
    {"SetGameSpeed", &CheatWindow::SetGameSpeed},
    {"OnTestDataLoad", &CheatWindow::OnTestDataLoad},
    {"ShowOfferwall", &CheatWindow::ShowOfferwall},
    {"TestMaxProp", &CheatWindow::TestMaxProp},
    {"SeasonalReset", &CheatWindow::SeasonalReset},
    {"ResetSeasonal", &CheatWindow::ResetSeasonal},
    {"SendSegment", &CheatWindow::SendSegment},
    {"SetSegment", &CheatWindow::SetSegment},
    {"OnClick_Hide", &CheatWindow::OnClick_Hide},
};

// Expands the configuration's own list into an array, so a currency added there gets a reward
// button without a change here. The value parameter is ignored; the language list below keeps the
// value and ignores the name.
#define KR_CHEAT_CURRENCY(name, value) Config::CurrencyID::name,
constexpr Config::CurrencyID kCurrencies[] = {KR_CONFIG_CURRENCY_ID(KR_CHEAT_CURRENCY)};
#undef KR_CHEAT_CURRENCY

constexpr int kCurrency = static_cast<int>(Config::RewardType::Currency);

#define KR_CHEAT_LANGUAGE(name, value) value,
constexpr int kLanguages[] = {KR_CONFIG_LANGUAGE(KR_CHEAT_LANGUAGE)};
#undef KR_CHEAT_LANGUAGE

// False when nothing follows `from`, so an empty text and a lone "-" both fail the parsers built
// on it. The characters are compared directly, which also turns away spaces, a plus sign and
// exponents.
bool AllDigits(const std::string& text, size_t from) {
  if (from >= text.size()) return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Keeps empty parts, so positions stay true: "1,,5" gives "1", "" and "5", and "1,2," gives three
// parts with the last one empty. An empty text gives one empty part, never an empty list.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    const size_t comma = text.find(',', from);
    parts.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return parts;
}

// Asked again in each handler and in each delayed callback rather than kept, because the root may
// be gone by the time a callback runs. Callers test the result for null.
GameRoot* Root() { return GameRoot::GetInstance(); }

// Sets `hud` even when the answer is false: it is then null, or a HUD that exists but is not
// active. Use it only after a true result.
bool HudOpen(GameRoot& root, HUDTotal*& hud) {
  hud = root.UISystem().GetUI<HUDTotal>();
  return hud && hud->gameObject()->activeInHierarchy();
}

template <class Rows, class Pred>
int CountRows(const Rows* table, Pred pred) {
  // A missing table counts as no rows. The callers add one to the count, so they then end at level
  // 1 and not at 0.
  if (!table) return 0;
  return static_cast<int>(
      std::count_if(table->DataList().begin(), table->DataList().end(), [&](const auto& row) { return pred(*row); }));
}

}  // namespace

// ---- Input conventions

std::string CheatWindow::DefaultAmount(int currencyId) {
  // Amounts are text because 92 digits fit no built-in integer; ParseBig turns them into a
  // BigInteger later. The fame default stays small, since fame is held as an int, and SetFame
  // falls back on the same 50000.
  switch (static_cast<Config::CurrencyID>(currencyId)) {
    case Config::CurrencyID::Money:
    case Config::CurrencyID::SeasonalMoney: return std::string(92, '9');
    case Config::CurrencyID::FamePoint: return "50000";
    default: return "10000000";
  }
}

// Takes an optional minus and digits only. The shape is checked here first, so TryParse sees
// nothing but plain decimal text.
std::optional<engine::BigInteger> CheatWindow::ParseBig(const std::string& text) {
  if (!AllDigits(text, text.starts_with('-') ? 1 : 0)) return std::nullopt;
  return engine::BigInteger::TryParse(text);
}

std::optional<int> CheatWindow::ParseInt(const std::string& text) {
  // The longest int, "-2147483648", has 11 characters, and 12 characters cannot overflow a long
  // long, so the range test below sees the true value. "2147483648" passes this line and fails
  // that test. Long zero padding such as "0000000000001" is turned away too.
  if (!AllDigits(text, text.starts_with('-') ? 1 : 0) || text.size() > 12) return std::nullopt;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// Accepts "2", "-1.5" and ".5", but not "5.", "-", "1e3" or "1.2.3". In the last case the fraction
// is "2.3", which is not all digits. Checking the pieces first matters because strtof by itself
// stops quietly at the first character it cannot use.
std::optional<float> CheatWindow::ParseFloat(const std::string& text) {
  const size_t start = text.starts_with('-') ? 1 : 0;
  const size_t dot = text.find('.', start);
  const std::string whole = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
  const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  const bool digits = (whole.empty() || AllDigits(whole, 0)) && (fraction.empty() || AllDigits(fraction, 0));
  if (!digits || (whole.empty() && fraction.empty()) || (dot != std::string::npos && fraction.empty())) return std::nullopt;
  // strtof sets errno on a range error but does not clear it on success, so an older ERANGE would
  // otherwise reject a good number.
  errno = 0;
  const float value = std::strtof(text.c_str(), nullptr);
  if (errno == ERANGE) return std::nullopt;
  return value;
}

// A panel without an input field reads as empty text, so handlers then take their empty-input
// path: a default amount, everything at once, or nothing.
std::string CheatWindow::Input() const {
  const engine::InputField* field = inputField.Get();
  return field ? field->text() : std::string();
}

void CheatWindow::SetInput(std::string text) {
  if (engine::InputField* field = inputField.Get()) field->SetText(std::move(text));
}

// ---- Creation

void CheatWindow::Awake() {
  CreateRewardButtons();
  BindButtons();
  if (engine::Slider* slider = speedSlider.Get()) {
    engine::Ref<CheatWindow> self(this);
    // The listener holds a Ref and not `this`, so an event that arrives after the panel is
    // destroyed finds null and does nothing. The other listeners in this class do the same.
    slider->onValueChanged().AddListener([self](float value) {
      if (CheatWindow* panel = self.Get()) panel->OnSpeedChanged(value);
    });
    // The slider takes the running time scale silently, then OnSpeedChanged is called once by
    // hand. Reading the value back from the slider makes the label, the time scale and the slider
    // agree from the start.
    slider->SetValueWithoutNotify(engine::Time::timeScale());
    OnSpeedChanged(slider->value());
  }
  if (engine::Button* reset = speedInitBtn.Get()) {
    engine::Ref<CheatWindow> self(this);
    reset->onClick().AddListener([self] {
      if (CheatWindow* panel = self.Get()) panel->OnSpeedReset();
    });
  }
}

void CheatWindow::OnEnable() {
  // Read again at each enable, so an id that changed while the panel was hidden shows up the next
  // time it opens. Without a root only the caption is written.
  const GameRoot* root = Root();
  if (engine::Text* text = segmentIdText.Get())
    text->SetText("User Segment ID\n" + (root ? root->UserData().UserSegmentID : std::string()));
}

// Builds one button per currency except AdsTicket. The objects already under the parent are
// placeholders and go first.
void CheatWindow::CreateRewardButtons() {
  engine::Transform* parent = rewardTrans.Get();
  if (!parent) return;
  // Counts down, so taking a child out cannot shift the index of one still to be visited.
  for (int i = parent->childCount() - 1; i >= 0; --i) engine::Destroy(parent->GetChild(i)->gameObject());
  std::vector<int> ids;
  for (Config::CurrencyID id : kCurrencies)
    if (id != Config::CurrencyID::AdsTicket) ids.push_back(static_cast<int>(id));
  // Orders the buttons by numeric id, whatever the order of the configuration list.
  std::sort(ids.begin(), ids.end());
  engine::Ref<CheatWindow> self(this);
  for (int id : ids) {
    engine::GameObject* object =
        engine::GameObject::CreateWith<engine::RectTransform>("Currency_" + std::to_string(id), parent);
    // The new object takes the panel's layer, so it is drawn and hit along with the rest of the
    // panel.
    object->SetLayer(gameObject()->layer());
    if (auto* rect = dynamic_cast<engine::RectTransform*>(object->transform())) rect->SetSizeDelta({100, 100});
    auto* image = object->AddComponent<engine::Image>();
    image->SetSprite(ProjectUtility::GetRewardIconImg(kCurrency, id).get());
    auto* button = object->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    // `id` is captured by value: each button keeps its own currency after the loop variable is
    // gone.
    button->onClick().AddListener([self, id] {
      if (CheatWindow* panel = self.Get()) panel->SetReward(kCurrency, id);
    });
  }
}

// Looks at direct children only. A child without a Button is passed over in silence, as it may be
// a label or a spacer; a Button whose name is not in kHandlers is logged and left unbound.
void CheatWindow::BindButtons() {
  engine::Transform* parent = buttonRoot.Get();
  if (!parent) return;
  engine::Ref<CheatWindow> self(this);
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::GameObject* child = parent->GetChild(i)->gameObject();
    auto* button = child->GetComponent<engine::Button>();
    if (!button) continue;
    const auto named = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                                    [&](const NamedHandler& h) { return child->name() == h.name; });
    if (named == std::end(kHandlers)) {
      engine::Log::Warning("CheatWindow: the button \"{}\" names no handler", child->name());
      continue;
    }
    const Handler handler = named->handler;
    // Copies the member pointer out of the table entry, so the listener needs nothing but the
    // handler and the Ref to the panel.
    button->onClick().AddListener([self, handler] {
      if (CheatWindow* panel = self.Get()) (panel->*handler)();
    });
  }
}

// ---- Helpers

void CheatWindow::Grant(int type, int idx, const engine::BigInteger& amount) {
  // The common way in for rewards. It goes through UserData's SetReward and not into the fields,
  // so a cheat takes the same path as a reward given there. Without a root nothing happens.
  if (GameRoot* root = Root()) root->UserData().SetReward(type, idx, amount, true);
}

// Returns the stage only while the game type is Main, and null otherwise, even if an academy
// object still exists. `handler` serves the warning alone, so callers just stop on null.
InGameAcademyStage* CheatWindow::AcademyStage(const char* handler) const {
  GameRoot* root = Root();
  const auto* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  if (!stage || root->CurGameType != GameType::Main)
    engine::Log::Warning("CheatWindow: {} needs the academy shown; ignored", handler);
  return root && root->CurGameType == GameType::Main ? stage : nullptr;
}

// ---- Handlers

void CheatWindow::SetReward(int type, int idx) {
  // Buttons made by this panel pass only the currency type; other reward types go through
  // SetRewardDetail.
  if (type != kCurrency) return;
  GameRoot* root = Root();
  if (!root) return;
  // An empty field is filled with the default and read back, so the amount takes the same route as
  // a typed one. If there is no field the text is still empty, ParseBig fails and nothing is
  // granted.
  if (Input().empty()) SetInput(DefaultAmount(idx));
  const std::string text = Input();
  // A lone minus empties the currency by granting the negated balance: with 700 held it grants
  // -700. ParseBig would reject this text, so the case has to come before it.
  if (text == "-") {
    Grant(type, idx, -root->UserData().GetCurrency(idx));
    SetInput("");
    return;
  }
  const auto amount = ParseBig(text);
  // Text that is no number stays in the field to be corrected; it is cleared only after a grant.
  if (!amount) return;
  Grant(type, idx, *amount);
  SetInput("");
}

// Takes "type,index,amount". The field is cleared before the parts are counted, so an entry that
// is too short is lost. A type or index that cannot be read becomes -1 and an amount becomes 0;
// parts after the third are ignored.
void CheatWindow::SetRewardDetail() {
  const std::string text = Input();
  if (text.empty()) return;
  const auto parts = SplitCommas(text);
  SetInput("");
  if (parts.size() < 3) return;
  Grant(ParseInt(parts[0]).value_or(-1), ParseInt(parts[1]).value_or(-1),
        ParseBig(parts[2]).value_or(engine::BigInteger(0)));
}

// Moves only from the main or the seasonal game. In another mode the number is still consumed, but
// nothing moves.
void CheatWindow::SetStageIdx() {
  const auto stage = ParseInt(Input());
  GameRoot* root = Root();
  if (!stage || !root) return;
  SetInput("");
  if (root->CurGameType == GameType::Main || root->CurGameType == GameType::Seasonal)
    root->InGameSystem().MoveGameStage(*stage);
}

// Works on milestone money in the seasonal game and on fame in the others. Both read the field
// alike: empty means a default, "-" means down to zero, a number is added to what is held.
void CheatWindow::SetFame() {
  GameRoot* root = Root();
  if (!root) return;
  UserDataSystem& user = root->UserData();
  if (root->CurGameType == GameType::Seasonal) {
    SeasonalSystem& seasonal = root->SeasonalSystem();
    const auto& stage = user.seasonalData ? user.seasonalData->StageData : nullptr;
    if (!stage) return;
    const std::string text = Input();
    engine::BigInteger amount(0);
    if (text.empty()) {
      const engine::BigInteger target =
          seasonal.curStep ? seasonal.curStep->step_target_value() : engine::BigInteger(0);
      // Tops the money up to the current step's target. With a target of 1000 and 300 held it adds
      // 700; with 1200 held the difference is -200 and the clamp makes it 0, so nothing is taken
      // away. Without a current step the target is 0 and so is the amount.
      amount = std::clamp(target - stage->mileStoneMoney.Value(), engine::BigInteger(0), target);
    } else if (text == "-") {
      amount = -stage->mileStoneMoney.Value();
    } else if (const auto typed = ParseBig(text)) {
      amount = *typed;
    } else {
      return;
    }
    seasonal.AddMileStone(amount);
    SetInput("");
    return;
  }
  const auto& stage = user.mainData ? user.mainData->StageData : nullptr;
  if (!stage) return;
  if (Input().empty()) SetInput("50000");
  const std::string text = Input();
  if (text == "-") {
    // Fame is set to zero directly, and the value the HUD shows is set along with it, since this
    // path returns before the shared update at the end.
    stage->FamePoint.SetValue(0);
    user.HUDFame.SetValue(0);
    SetInput("");
    return;
  }
  const auto typed = ParseBig(text);
  if (!typed) return;
  SetInput("");
  // Fame is an int, so the sum is formed as a BigInteger, where it cannot wrap. With 2147480000
  // held, 50000 more would pass 2147483647, and fame is set to that limit instead of being
  // granted.
  const engine::BigInteger max(INT_MAX);
  if (*typed > max || *typed + engine::BigInteger(stage->FamePoint.Value()) > max)
    stage->FamePoint.SetValue(INT_MAX);
  else
    Grant(kCurrency, Config::IdFamePoint, *typed);
  // The HUD keeps its own fame value. It is copied from the stage after the change, so it matches
  // whether the amount was granted or capped.
  user.HUDFame.SetValue(stage->FamePoint.Value());
}

void CheatWindow::AddManager() {
  // Grants five of the typed manager per press. The field is not cleared, so another press gives
  // five more of the same one.
  if (const auto n = ParseInt(Input())) Grant(Config::TypeManager, *n, engine::BigInteger(5));
}

// Hands over the cards and potions that the manager's upgrade rows ask for in total, without
// raising its level. Rows that need 2, 4 and 8 cards add 14 to the count.
void CheatWindow::AddManagerMax() {
  GameRoot* root = Root();
  const auto n = ParseInt(Input());
  if (!root || !n) return;
  SetInput("");
  const auto data = root->ManagerSystem().GetManagerData(*n);
  if (!data) return;
  int cards = 0;
  int potions = 0;
  if (const auto* upgrades = root->Tables().GetTable<Manager_Upgrade>())
    for (const auto& row : upgrades->DataList())
      if (row->manager_index() == *n) {
        // A negative need counts as zero, so such a row cannot lower the total.
        cards += std::max(0, row->need_card());
        potions += std::max(0, row->need_potion());
      }
  // Cards go straight into the manager's saved count on top of those held, while potions are a
  // currency and go through Grant.
  data->count.SetValue(data->count.Value() + cards);
  if (potions > 0) Grant(kCurrency, Config::IdPotion, engine::BigInteger(potions));
}

// Read as a BigInteger, so a number too large for an int still ends at the limit and is not
// refused as unreadable.
void CheatWindow::CreateStudent() {
  const auto typed = ParseBig(Input());
  GameRoot* root = Root();
  if (!typed || !root) return;
  SetInput("");
  if (!AcademyStage("CreateStudent")) return;
  int count = 0;
  if (*typed > engine::BigInteger(createStudentLimit)) {
    engine::Log::Warning("CheatWindow: CreateStudent makes at most {} students a press", createStudentLimit);
    count = createStudentLimit;
  } else if (*typed > engine::BigInteger(0)) {
    // Reached only for values from 1 up to createStudentLimit, so the conversion to int loses
    // nothing. Zero and negative numbers leave the count at 0 and no student is made.
    count = static_cast<int>(std::stoll(typed->ToString()));
  }
  // Spreads the students one second apart: a count of 3 schedules them after 0, 1 and 2 seconds.
  for (int t = 0; t < count; ++t)
    root->WaitTimeAndCallback(static_cast<float>(t), [] {
      // Looks the stage up again at each tick, because the player may have left the academy since
      // the press. The remaining callbacks then do nothing.
      GameRoot* r = Root();
      const auto* academy = r ? r->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
      if (InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr) stage->CreateStudent(1);
    });
}

void CheatWindow::AddBox() {
  const auto n = ParseInt(Input());
  if (!n) return;
  SetInput("");
  Grant(static_cast<int>(Config::RewardType::Box), *n, engine::BigInteger(3));
}

void CheatWindow::ShowInter() {
  GameRoot* root = Root();
  if (root && root->PluginSystem().ADProp)
    root->PluginSystem().ADProp->ShowInterstitialAD(gameObject(), KrMaxProp::AdInterType::None);
}

// The same button feeds the upgrade material of the mode being played: potions in the main game,
// seasonal material in the seasonal one. In other modes the number is consumed and nothing is
// granted.
void CheatWindow::AddPotion() {
  GameRoot* root = Root();
  const auto n = ParseInt(Input());
  if (!root || !n) return;
  SetInput("");
  if (root->CurGameType == GameType::Main)
    Grant(kCurrency, Config::IdPotion, engine::BigInteger(*n));
  else if (root->CurGameType == GameType::Seasonal)
    Grant(kCurrency, static_cast<int>(Config::CurrencyID::SeasonalMaterial), engine::BigInteger(*n));
}

void CheatWindow::SetMagicTreeTime() {
  GameRoot* root = Root();
  // Moves the refresh time to the present moment, with nothing read from the input field.
  if (root && root->UserData().mainData && root->UserData().mainData->MagicTreeData)
    root->UserData().mainData->MagicTreeData->refreshTime = root->TimeSystem().GetCurTime();
}

void CheatWindow::SetCameraSize() {
  GameRoot* root = Root();
  const auto size = ParseFloat(Input());
  if (!root || !size) return;
  SetInput("");
  // The camera belongs to the mode that is running, so this can fail between modes. The size is
  // already cleared from the field by then and has to be typed again.
  InGameMode* mode = root->InGameSystem().CurInGame.Get();
  engine::Camera* camera = mode ? mode->MainCamera() : nullptr;
  if (!camera) {
    engine::Log::Warning("CheatWindow: SetCameraSize needs a mode scene; ignored");
    return;
  }
  camera->SetOrthographicSize(*size);
}

void CheatWindow::SetRecruitTime() {
  GameRoot* root = Root();
  const auto seconds = ParseFloat(Input());
  if (!root || !seconds) return;
  SetInput("");
  root->RecruitSystem().recruitTime.SetValue(*seconds);
}

// An empty field clears every tutorial in the system's index list and then starts the first sudden
// event. A typed key clears that one tutorial and starts nothing.
void CheatWindow::ClearTutorial() {
  GameRoot* root = Root();
  if (!root) return;
  TutorialSystem& tutorials = root->TutorialSystem();
  if (Input().empty()) {
    for (int key : tutorials.GetTutorialIndexList()) tutorials.TutoClear(key);
    root->SuddenEventSystem().StartFirstEvent();
    return;
  }
  const auto key = ParseInt(Input());
  if (!key) return;
  SetInput("");
  tutorials.TutoClear(*key);
}

// Takes two numbers separated by a comma and passes them on in that order. One that cannot be read
// becomes 0, and with fewer than two parts nothing is called, though the field is already cleared.
void CheatWindow::AddStudentExp() {
  GameRoot* root = Root();
  const std::string text = Input();
  if (!root || text.empty()) return;
  const auto parts = SplitCommas(text);
  SetInput("");
  if (parts.size() < 2) return;
  root->StudentSystem().AddStudentExp(ParseInt(parts[0]).value_or(0), ParseInt(parts[1]).value_or(0), false);
}

void CheatWindow::AddPromoteSuccess() {
  GameRoot* root = Root();
  if (!root) return;
  const std::string text = Input();
  const auto typed = text.empty() ? std::optional<int>(100) : ParseInt(text);
  if (!typed) return;
  SetInput("");
  // A reference into the support manager, so presses add up: two presses on an empty field make
  // 200, and a typed negative number takes some back. The status text shows the running total, not
  // the last step.
  int& bonus = root->StageSupportManager().cheatPromoteSuccess;
  bonus += *typed;
  if (engine::Text* status = curSuccessCheat.Get()) status->SetText(fmt::format("시험 성공률 증가\n현재 {}%", bonus));
}

// Missions are typed from 1 and passed on from 0. An empty field clears the three at indexes 0 to
// 2, in the seasonal game and in the main one alike.
void CheatWindow::ClearMission() {
  GameRoot* root = Root();
  if (!root) return;
  const std::string text = Input();
  if (root->CurGameType == GameType::Seasonal) {
    SeasonalSystem& seasonal = root->SeasonalSystem();
    if (text.empty()) {
      for (int i = 0; i < 3; ++i) seasonal.ClearMission(i, true);
      return;
    }
    const auto n = ParseInt(text);
    // The seasonal game has no mission 4 here, so only 1 to 3 are taken. Other text stays in the
    // field.
    if (!n || *n < 1 || *n > 3) return;
    seasonal.ClearMission(*n - 1, true);
    SetInput("");
    return;
  }
  MissionSystem& missions = root->MissionSystem();
  if (text.empty()) {
    for (int i = 0; i < 3; ++i) missions.ClearMission(i);
    return;
  }
  const auto n = ParseInt(text);
  if (!n) return;
  // 4 is the content mission, pushed past any goal it can have.
  if (*n == 4)
    missions.ContentMissionCheat(engine::BigInteger(100000));
  else
    missions.ClearMission(*n - 1);
  SetInput("");
}

void CheatWindow::AddTime() {
  GameRoot* root = Root();
  const auto seconds = ParseInt(Input());
  if (!root || !seconds) return;
  // Adds to the offset already set, so 3600 pressed twice moves the clock two hours on, and a
  // negative number moves it back. The field keeps its text to make repeated steps easy; the label
  // shows the total.
  root->editorTime += *seconds;
  if (engine::Text* status = curTimeCheat.Get())
    status->SetText("시간추가\n현재" + ProjectUtility::GetTimeStringFormattingShort(root->editorTime, true, true));
}

// Swaps the running event's saved record for a fresh one with the same Idx, then lets the system
// start again from the saved list.
void CheatWindow::OneTimeReset() {
  GameRoot* root = Root();
  OneTimeEventSystem* events = root ? &root->OneTimeEventSystem() : nullptr;
  if (!events || !events->CurUserData) {
    engine::Log::Warning("CheatWindow: OneTimeReset finds no one-time event running; ignored");
    return;
  }
  // Holds its own share of the old record, so its Idx, end date and row can still be read while
  // the list entries that pointed to it are replaced.
  const std::shared_ptr<OneTimeEventSaveData> old = events->CurUserData;
  auto fresh = std::make_shared<OneTimeEventSaveData>();
  fresh->CreateNew(old->Idx, root->Tables());
  // The event keeps its end and its row: a reset starts it over, it does not end it.
  fresh->EndDate = old->EndDate;
  fresh->TableDataIndex = old->TableDataIndex;
  for (auto& record : root->UserData().OneTimeEvents)
    if (record && record->Idx == old->Idx) record = fresh;
  // Has to follow the swap: up to here CurUserData still points at the old record. The HUD button
  // is checked last, against the state after the restart.
  events->Init();
  if (HUDTotal* hud = root->UISystem().GetUI<HUDTotal>()) hud->CheckOneTimeBtn();
}

void CheatWindow::OneTimeAddPoint() {
  GameRoot* root = Root();
  // Empty or unreadable text means 10 points, so this button works without typing.
  const int points = ParseInt(Input()).value_or(10);
  SetInput("");
  if (root) root->OneTimeEventSystem().AddPoint(points, false);
}

void CheatWindow::MinigameReset() {
  if (GameRoot* root = Root()) root->MiniGameSystem().ResetData();
}

// Switches the saved minigame type, to the typed one or to the next in minigame_order. Nothing
// happens while the minigame content is still locked.
void CheatWindow::MinigameChange() {
  GameRoot* root = Root();
  if (!root || !root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::MiniGameOpen)) return;
  const auto* info = root->Tables().GetTable<Minigame_Info>();
  auto& saved = root->UserData().Minigamedata;
  if (!info || !saved) return;
  int type = 0;
  const std::string text = Input();
  if (text.empty()) {
    const auto* current = info->GetData(saved->Curtype);
    // With orders 1, 2 and 3 and the third one current, it looks for 4, finds none and wraps to 1.
    // If no row has order 1 either, the first row of the table is taken. An unknown current type
    // starts at 1.
    const int nextOrder = current ? current->minigame_order() + 1 : 1;
    auto byOrder = [&](int order) -> const Minigame_InfoData* {
      for (const auto& row : info->DataList())
        if (row->minigame_order() == order) return row.get();
      return nullptr;
    };
    const Minigame_InfoData* next = byOrder(nextOrder);
    if (!next) next = byOrder(1);
    if (!next && !info->DataList().empty()) next = info->DataList().front().get();
    if (!next) return;
    type = next->minigame_type();
  } else if (const auto typed = ParseInt(text)) {
    type = *typed;
  } else {
    return;
  }
  // Checked before anything is written, so a typed number without a row leaves the saved type and
  // the running minigame alone.
  if (!info->GetData(type)) return;
  MiniGameSystem& minigames = root->MiniGameSystem();
  // The new type is stored before the reset and Init, so both run with it in place. Open minigame
  // pages are closed afterwards, as they were opened for the earlier type.
  saved->Curtype = type;
  minigames.ResetData();
  minigames.Init();
  minigames.CloseAllMiniGamePage();
  HUDTotal* hud = nullptr;
  if (HudOpen(*root, hud)) hud->CheckMiniGameBtn();
}

void CheatWindow::AddTrophy() {
  GameRoot* root = Root();
  const auto key = ParseInt(Input());
  if (!root || !key) return;
  auto& achievements = root->TrophySystem().AchieveDict;
  const auto found = achievements.find(*key);
  // An unknown key, or a trophy without saved data, leaves the typed text in the field.
  if (found == achievements.end() || !found->second || !found->second->userData) return;
  // Raises the progress to the trophy's goal and does not claim its reward.
  found->second->userData->Achievevalue.SetValue(found->second->goalValue);
  SetInput("");
}

// Sets the map area index and has the stage apply it at once. The number is consumed even when the
// academy is not shown.
void CheatWindow::SetCamExt() {
  const auto area = ParseInt(Input());
  if (!area) return;
  SetInput("");
  if (InGameAcademyStage* stage = AcademyStage("SetCamExt")) {
    stage->curMapAreaIdx = *area;
    stage->CheckMapArea();
  }
}

void CheatWindow::ChangeLang() {
  const auto n = ParseInt(Input());
  if (!n) return;
  // The cast below would accept any int, so the number is first looked up among the configured
  // language values.
  if (std::find(std::begin(kLanguages), std::end(kLanguages), *n) == std::end(kLanguages)) {
    engine::Log::Warning("CheatWindow: ChangeLang knows no language {}; ignored", *n);
    return;
  }
  ProjectUtility::ChangeLanguage(static_cast<Config::Language>(*n));
}

void CheatWindow::SetGameSpeed() {
  const auto speed = ParseFloat(Input());
  if (!speed) return;
  SetInput("");
  // Goes through the slider when there is one, so its handle moves and its listener calls
  // OnSpeedChanged. Without a slider the speed is applied directly.
  if (engine::Slider* slider = speedSlider.Get())
    slider->SetValue(*speed);
  else
    OnSpeedChanged(*speed);
}

// The one place where the panel sets the time scale; slider, reset button and typed speed all end
// here. The label is rounded to one decimal, the time scale is not.
void CheatWindow::OnSpeedChanged(float value) {
  if (engine::Text* text = speedText.Get()) text->SetText(fmt::format("{:.1f}", value));
  engine::Time::SetTimeScale(value);
}

void CheatWindow::OnSpeedReset() {
  if (engine::Slider* slider = speedSlider.Get()) slider->SetValue(1);
}

void CheatWindow::ShowOfferwall() {
  if (GameRoot* root = Root()) root->PluginSystem().TapjoyProp.ShowOfferwall(InAppPurchaseLocation::none, {});
}

void CheatWindow::TestMaxProp() {
  GameRoot* root = Root();
  if (root && root->PluginSystem().ADProp) ShowMediationDebugger(root->PluginSystem().ADProp->Sdk());
}

// Sets the count in the seasonal data to 0 and runs Init again, without leaving the current scene.
// ResetSeasonal differs: it marks the stage data and leaves the event first.
void CheatWindow::SeasonalReset() {
  GameRoot* root = Root();
  if (!root || !root->UserData().seasonalData) return;
  root->UserData().seasonalData->count = 0;
  root->SeasonalSystem().Init();
}

void CheatWindow::ResetSeasonal() {
  GameRoot* root = Root();
  if (!root) return;
  // Captures nothing and fetches the root itself, because it may be called after the scene change
  // and not during this press.
  auto reset = [] {
    GameRoot* r = Root();
    if (!r) return;
    UserDataSystem& user = r->UserData();
    if (user.seasonalData && user.seasonalData->StageData) user.seasonalData->StageData->countNum = -1;
    // Init runs after the mark is written. It is called even when there is no seasonal stage data
    // to mark.
    r->SeasonalSystem().Init();
  };
  // The event's stage is rebuilt from its data: leave it first.
  if (root->CurGameType == GameType::Seasonal)
    root->ChangeScene(GameType::Main, reset);
  else
    reset();
}

void CheatWindow::SendSegment() {
  GameRoot* root = Root();
  if (!root) return;
  UserSegmentSystem& segment = root->UserSegmentSystem();
  // The same two calls, in the same order, that FinishTestDataLoad makes after a load: clear the
  // collected parameters, then report the user data again.
  segment.ClearUserDataParam();
  segment.UserDataLoadDone(root->UserData());
  segment.SetCampaign("");
  segment.SetMediaSource("");
}

void CheatWindow::SetSegment() {
  GameRoot* root = Root();
  const auto type = ParseInt(Input());
  if (root && type) root->UserSegmentSystem().SetUserSegmentType(*type);
}

void CheatWindow::OnClick_Hide() {
  if (GameRoot* root = Root()) root->SetCheatWindow(false);
}

// ---- Opening the whole stage

void CheatWindow::OpenAll() {
  GameRoot* root = Root();
  InGameAcademyStage* stage = AcademyStage("OpenAll");
  // OpenAllOn uses mainData and StageData without testing them, so this check is its precondition.
  if (!root || !stage || !root->UserData().mainData || !root->UserData().mainData->StageData) return;
  OpenAllOn(*root, *stage, root->UserData().mainData->CurStageIdx);
}

// Brings the content of stage `s` to its top levels, block by block. Each block writes the saved
// data first and then calls Init on the room concerned, so the room starts from the new levels. A
// block whose main table is missing is skipped.
void CheatWindow::OpenAllOn(GameRoot& root, InGameAcademyStage& room, int s) {
  const Tables& tables = root.Tables();
  StageData& data = *root.UserData().mainData->StageData;
  StageSupportManager& economy = root.StageSupportManager();
  ContentsOpenSystem& contents = root.ContentsOpenSystem();

  // 1. Recruiting at its last level (of this stage's rows: another stage's levels have no costs here).
  if (const auto* recruit = tables.GetTable<Student_Recruit>()) {
    // Starts from the level held, so the result can only rise: level 3 with rows up to 5 gives 5,
    // and a stage without rows keeps 3.
    int level = data.RecruitLevel.Value();
    for (const auto& row : recruit->DataList())
      if (row->stage() == s) level = std::max(level, row->level());
    data.RecruitLevel.SetValue(level);
    root.RecruitSystem().CalcRecruitTime();
  }

  // 2. Classes, their managers and symbols.
  const bool managers = s >= contents.GetTargetStage(ContentsOpenIndex::Manager);
  // Managers and symbols are raised only from the stage at which their content opens, so an early
  // stage does not end up with content the player cannot reach yet.
  const bool symbols = s >= contents.GetTargetStage(ContentsOpenIndex::Symbol);
  const auto* managerInfo = tables.GetTable<Manager_Info>();
  const auto* seats = tables.GetTable<Class_Seat>();
  const auto* symbolInfo = tables.GetTable<Symbol_Info>();
  const auto* symbolUpgrade = tables.GetTable<Symbol_Upgrade>();
  if (const auto* classes = tables.GetTable<Class_Info>())
    for (const auto& row : classes->DataList()) {
      // The stage is the class index without its last two digits: 305 / 100 is 3, so 300 to 399
      // belong to stage 3.
      if (row->index() / 100 != s) continue;
      const int cls = row->index();
      InGameRoomClass* classRoom = room.GetClassRoomByIdx(cls);
      if (managers && managerInfo)
        if (const auto* manager = managerInfo->GetData(row->manager_index()))
          if (const auto saved = root.ManagerSystem().GetManagerData(row->manager_index())) {
            // Read before the level is raised, since afterwards every manager looks owned. Only
            // one that was not owned until now is activated in the room.
            const bool wasOwned = saved->level.Value() >= 1;
            saved->level.SetValue(manager->max_level());
            if (!wasOwned && classRoom && classRoom->GetManager()) classRoom->GetManager()->SetActiveForce();
          }
      const auto classData = data.GetClassData(cls);
      if (!classData) continue;
      // Skips a level the saved list has no entry for, so a shorter list is neither overrun nor
      // extended.
      auto setLevel = [&](int which, int level) {
        if (which < static_cast<int>(classData->levelProp.size()) && classData->levelProp[static_cast<size_t>(which)])
          classData->levelProp[static_cast<size_t>(which)]->SetValue(level);
      };
      setLevel(Config::ClassLevelIndexStep, row->max_level());
      setLevel(Config::ClassLevelIndexTime, economy.GetClassTimeMaxLevel(cls));
      // The first seat has no row of its own, so 4 rows for the class mean level 5. Beds,
      // cafeteria tables and library seats are counted in the same way.
      setLevel(Config::ClassLevelIndexSeat, CountRows(seats, [&](const auto& r) { return r.class_index() == cls; }) + 1);
      classData->isOpen.SetValue(true);
      if (symbols && symbolInfo && symbolUpgrade)
        for (const auto& symbol : symbolInfo->DataList()) {
          if (symbol->symbol_class() != cls) continue;
          // The last matching row in table order wins, not the highest level, so this depends on
          // the rows standing in rising order. Without a matching row the symbol keeps its level.
          int last = classData->symbolLevel.Value();
          for (const auto& up : symbolUpgrade->DataList())
            if (up->symbol_index() == symbol->index()) last = up->level();
          classData->symbolLevel.SetValue(last);
          // A class has one symbolLevel, so only the first symbol found for it is used.
          break;
        }
      if (classRoom) classRoom->Init();
    }

  // 3. The admission office and the sorting hat: one slot per row of the stage, at its last level.
  auto refill = [&](FacilityData* facility, const auto* table, int order) {
    if (!facility || !table) return;
    // The slots are rebuilt, not raised: the list ends with exactly one new value per row of the
    // stage. The rooms are initialised afterwards because whatever they held of the earlier values
    // is no longer in the list.
    facility->slotLevelProp.Clear();
    for (const auto& row : table->DataList())
      if (row->stage() == s)
        facility->slotLevelProp.Add(std::make_shared<engine::ObservableValue<int>>(row->max_level()));
    for (const auto& r : room.roomList)
      if (r && r->Order == order) r->Init();
  };
  // The last argument is the Order of the rooms to initialise again, 1 for the admission office
  // and 2 for the sorting hat.
  refill(data.AdmissionData.get(), tables.GetTable<Admissions_Office>(), 1);
  refill(data.SortingHatData.get(), tables.GetTable<Sorting_Hat>(), 2);

  // 4. Supervisors and their houses.
  const auto* houseTime = tables.GetTable<House_Time>();
  const auto* houseBed = tables.GetTable<House_Bed>();
  const auto* houseUpgrade = tables.GetTable<House_Upgrade>();
  if (const auto* supervisors = tables.GetTable<House_Supervisor>()) {
    // Counts only this stage's rows, since the saved supervisors are matched to them by position.
    // It moves on even when the saved entry is missing, so the later pairs stay aligned.
    size_t i = 0;
    for (const auto& row : supervisors->DataList()) {
      if (row->stage() != s) continue;
      if (i < data.SupervisorDataList.size() && data.SupervisorDataList[i])
        data.SupervisorDataList[i]->level.SetValue(row->max_level());
      ++i;
      for (int h : row->house_index()) {
        const auto house = data.GetHouseData(h);
        if (!house) continue;
        // A house that is already open is not opened a second time. A closed one is opened before
        // its levels are written.
        if (!house->isOpen.Value()) house->OpenHouse(economy);
        if (const auto* time = houseTime ? houseTime->GetData(h) : nullptr) house->timeLevel.SetValue(time->max_level());
        // Beds go in through AddBed and not by setting the number, so each one is added in full.
        // With 3 rows the goal is 4 beds, and beds already there stay. The loop ends only because
        // AddBed raises the bed value.
        const int beds = CountRows(houseBed, [&](const auto& r) { return r.house_index() == h; }) + 1;
        while (house->bed.Value() < beds) house->AddBed();
        for (const auto& object : house->objDatas)
          if (const auto* up = object && houseUpgrade ? houseUpgrade->GetData(object->Index) : nullptr)
            object->Level.SetValue(up->max_level());
      }
      // The supervisor's room is looked up by its first house, and front() on an empty list is
      // undefined, hence the test.
      if (!row->house_index().empty())
        if (InGameRoomSupervisor* supervisor = room.GetSupervisorByHouseIdx(row->house_index().front())) supervisor->Init();
    }
  }

  // 5. Cafeterias.
  const auto* cafeteriaTable = tables.GetTable<Cafeteria_Table>();
  const auto* cafeteriaTime = tables.GetTable<Cafeteria_Time>();
  const auto* cafeteriaUpgrade = tables.GetTable<Cafeteria_Upgrade>();
  if (const auto* cafeterias = tables.GetTable<Cafeteria_Info>())
    for (const auto& row : cafeterias->DataList()) {
      if (row->stage() != s) continue;
      const auto cafeteria = data.GetCafeteriaData(row->index());
      if (!cafeteria) continue;
      // Opened first, then given its levels. Libraries and stores follow the same order.
      cafeteria->Open();
      cafeteria->tablelevel.SetValue(
          CountRows(cafeteriaTable, [&](const auto& r) { return r.cafeteria_index() == row->index(); }) + 1);
      if (const auto* time = cafeteriaTime ? cafeteriaTime->GetData(row->index()) : nullptr)
        cafeteria->timeLevel.SetValue(time->max_level());
      // Upgrade rows are found by object index and stage together, since the same object can have
      // another top level in another stage. An object without a row keeps its level.
      for (const auto& object : cafeteria->objDatas)
        if (const auto* up = object && cafeteriaUpgrade ? cafeteriaUpgrade->GetData({object->Index, s}) : nullptr)
          object->Level.SetValue(up->max_level());
      if (InGameRoomCafeteria* r = room.GetCafeteriaRoomByIdx(row->index())) r->Init();
    }

  // 6. Promotions.
  if (const auto* promotes = tables.GetTable<Student_Promote>())
    for (const auto& row : promotes->DataList()) {
      if (row->stage() != s) continue;
      const auto promote = data.GetPromoteData(row->index());
      if (!promote) continue;
      // Guards against a short or empty level list in the same way as the helper for classes.
      auto setLevel = [&](int which, int level) {
        if (which < static_cast<int>(promote->levelProp.size()) && promote->levelProp[static_cast<size_t>(which)])
          promote->levelProp[static_cast<size_t>(which)]->SetValue(level);
      };
      setLevel(Config::PromoteLevelIndexTime, row->time_max_level());
      setLevel(Config::PromoteLevelIndexPerson, row->person_max_level());
      if (InGameRoomBase* r = room.GetPromoteAndField(row->index())) r->Init();
    }

  // 7. Libraries.
  const auto* librarySeat = tables.GetTable<Library_Seat>();
  const auto* libraryTime = tables.GetTable<Library_Time>();
  const auto* libraryUpgrade = tables.GetTable<Library_Upgrade>();
  if (const auto* libraries = tables.GetTable<Library_Info>())
    for (const auto& row : libraries->DataList()) {
      if (row->stage() != s) continue;
      const auto library = data.GetLibraryData(row->index());
      if (!library) continue;
      library->Open();
      library->seatlevel.SetValue(
          CountRows(librarySeat, [&](const auto& r) { return r.library_index() == row->index(); }) + 1);
      if (const auto* time = libraryTime ? libraryTime->GetData(row->index()) : nullptr)
        library->timeLevel.SetValue(time->max_level());
      // The key is again the object index with the stage, as for cafeterias.
      for (const auto& object : library->objDatas)
        if (const auto* up = object && libraryUpgrade ? libraryUpgrade->GetData({object->Index, s}) : nullptr)
          object->Level.SetValue(up->max_level());
      if (InGameRoomBase* r = room.GetRoomByName(Config::LibraryRoomName, row->index())) r->Init();
    }

  // 8. Stores.
  const auto* viewTime = tables.GetTable<Store_View_Time>();
  const auto* payTime = tables.GetTable<Store_Pay_Time>();
  const auto* storeUpgrade = tables.GetTable<Store_Upgrade>();
  if (const auto* stores = tables.GetTable<Store_Info>())
    for (const auto& row : stores->DataList()) {
      if (row->stage() != s) continue;
      const auto store = data.GetStoreData(row->index());
      if (!store) continue;
      store->Open();
      if (const auto* view = viewTime ? viewTime->GetData(row->index()) : nullptr) store->viewLevel.SetValue(view->max_level());
      if (const auto* pay = payTime ? payTime->GetData(row->index()) : nullptr) store->payLevel.SetValue(pay->max_level());
      // Here the second half of the key is the store's index and not the stage, unlike cafeterias
      // and libraries. Copying the loop from one to the other would look up the wrong rows.
      for (const auto& object : store->objDatas)
        if (const auto* up = object && storeUpgrade ? storeUpgrade->GetData({object->Index, row->index()}) : nullptr)
          object->Level.SetValue(up->max_level());
      if (InGameRoomBase* r = room.GetRoomByName(Config::StoreRoomName, row->index())) r->Init();
    }

  // 9. Fame at the stage's top, the map opened to match, the first sudden event.
  if (const auto* info = tables.GetTable<Stage_Info>())
    if (const auto* row = info->GetData(s)) data.FamePoint.SetValue(row->max_reputation());
  room.CheckMapArea();
  root.SuddenEventSystem().StartFirstEvent();
}

// ---- The test save

void CheatWindow::OnTestDataLoad() {
  GameRoot* root = Root();
  if (!root) return;
  UserDataSystem& user = root->UserData();
  // The file is checked whole before the running game is torn down for it.
  const std::filesystem::path file = user.GetLoadTestFilePath();
  // Read only for the check and dropped at the end of this method. FinishTestDataLoad calls
  // LoadTestData, which is not given these bytes.
  std::vector<uint8_t> bytes;
  if (std::ifstream in(file, std::ios::binary); in)
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The tests run from cheap to costly, and the load check sees only data of an allowed size. A
  // file of exactly kMaxSaveBytes still passes.
  if (bytes.empty() || bytes.size() > KrFirebaseDataProp::kMaxSaveBytes || !KrFirebaseDataProp::PassesLoadCheck(bytes)) {
    engine::Log::Warning("CheatWindow: the test save \"{}\" is {}; nothing loaded", file.filename().string(),
                         bytes.empty() ? "missing or empty" : "not a loadable save");
    return;
  }

  // The current game is saved while its data and its mode are still whole; the lines below take
  // both apart.
  user.Save(true);
  root->ClearNoPopup();
  if (engine::GameObject* dim = root->BasicDim.Get()) dim->SetActive(true);
  InGameSystem& inGame = root->InGameSystem();
  inGame.StopInitPopups();
  // The order matters: the systems are cleared while CurGameType still names the running mode,
  // then the mode is unloaded, then the reference is dropped so that nothing reaches the unloaded
  // mode through it.
  if (InGameMode* mode = inGame.CurInGame.Get()) {
    root->ClearSystem(root->CurGameType);
    mode->UnLoad();
    inGame.CurInGame = nullptr;
  }
  if (user.mainData && user.mainData->StageData) user.mainData->StageData->SaveStudentList.clear();
  root->InitGameType();
  root->EffectSystem().Clear();
  root->UISystem().UnLoadUIAll();
  root->ContentsOpenSystem().ClearWatchers();
  // The second half waits a second behind the dimmed screen. It captures nothing and finds the
  // panel again through the root, so if either is gone by then the load simply does not continue.
  root->WaitTimeAndCallback(1.0f, [] {
    if (GameRoot* r = Root()) {
      if (CheatWindow* panel = r->CheatWindow ? r->CheatWindow->GetComponent<CheatWindow>() : nullptr)
        panel->FinishTestDataLoad(*r);
    }
  });
}

// The second half of the test load. It relies on OnTestDataLoad having unloaded the mode and the
// UI.
void CheatWindow::FinishTestDataLoad(GameRoot& root) {
  if (engine::GameObject* dim = root.BasicDim.Get()) dim->SetActive(false);
  UserDataSystem& user = root.UserData();
  const LoadResult loaded = user.LoadTestData();
  // A failed load is only logged. The former mode is already gone, so the steps below must run in
  // either case to bring the game back up with the data it has.
  if (loaded != LoadResult::SaveFile)
    engine::Log::Warning("CheatWindow: the test save did not load; the game goes on with the data it has");
  ProjectUtility::ChangeLanguage(user.Language);
  // The stage tables are set for the loaded stage before the game systems are initialised on top
  // of them.
  root.StageSupportManager().InitStageTableData(user.mainData->CurStageIdx);
  root.InitGameSystem();
  root.CheckStageData();
  user.SetRecordValue(Config::RecordKeys::OpenReviewPopup, 1);
  root.UserSegmentSystem().DropPendingAnswers();
  root.UserSegmentSystem().ClearUserDataParam();
  root.UserSegmentSystem().UserDataLoadDone(user);
  // Enters the main game afresh and passes a callback that hides the Basic loading screen, if
  // there is one.
  root.ChangeGameType(
      GameType::Main, false,
      [] {
        GameRoot* r = Root();
        if (Loading* basic = r ? r->GetLoadingObj(LoadingType::Basic) : nullptr) basic->Hide(true, {});
      },
      true);
}

// ---- Placing the panel

void MakeCheatWindow(GameRoot& root) {
  engine::Canvas* canvas = root.GetMainCanvas();
  if (!canvas) {
    engine::Log::Warning("CheatWindow: the root has no main canvas; no developer panel");
    return;
  }
  // The template is built asynchronously and the root may be destroyed meanwhile, so the callback
  // holds a Ref and tests it.
  engine::Ref<GameRoot> self(&root);
  engine::AssetStore::InstantiateAsync(CheatWindow::TemplateKey, canvas->gameObject()->transform())
      .Completed([self](const engine::InstantiateOperation& op) {
        GameRoot* r = self.Get();
        engine::GameObject* tools = op.Result();
        // A failed build is handled before the root is looked at, since there is then no object to
        // clean up.
        if (!tools) {
          engine::Log::Warning("CheatWindow: the template \"{}\" could not be built: {}", CheatWindow::TemplateKey,
                               op.error());
          return;
        }
        // Without a root nobody would own the finished object, so it is destroyed here.
        if (!r) {
          engine::Destroy(tools);
          return;
        }
        CheatWindow* panel = tools->GetComponentInChildren<CheatWindow>(true);
        if (!panel) {
          engine::Log::Warning("CheatWindow: the template \"{}\" has no CheatWindow", CheatWindow::TemplateKey);
          return;
        }
        // Hidden before it is handed over, so the panel stays out of sight until the root shows
        // it. The root keeps the object that carries the component, which may be a child of the
        // template and not its top.
        panel->gameObject()->SetActive(false);
        r->CheatWindow = panel->gameObject();
      });
}

}  // namespace Kestrune
