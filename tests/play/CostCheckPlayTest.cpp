// The shipped data booted into stage 1 (100 money): a price the player cannot pay opens the screen that helps,
// the fame help is shown three times and then only the toast, and gems spent are reported.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "academy/screens/PopupHelpinfoFame.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "game/InGameMode.h"
#include "shop/PopupLackCurrency.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "shop/PopupQuickBuy.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::EventsNamed;
using boottest::GameBoot;
using engine::BigInteger;

// True once the academy mode is current, its stage object exists, the mode reports ready and no
// loading is active. The academy pointer is tested before its stage is read, so polling this from
// the first frames of a boot yields false rather than a null dereference.
bool InMainMode(const GameRoot& root) {
  const InGameSystem& inGame = root.InGameSystem();
  const auto* academy = inGame.GetInGame<InGameAcademy>();
  return academy && academy->stage.Get() && inGame.ReadyInGame() && !root.IsAnyLoadingActive();
}

// The record count `key` as "Master.dat" holds it; none when the file or the entry is missing.
std::optional<int> SavedRecordCount(const std::filesystem::path& file, const std::string& key) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  // The record table is optional in the save, so a readable file without it also gives none, which
  // keeps "never counted" apart from a stored count of 0.
  if (!read || !read.root->recordcount()) return std::nullopt;
  for (const Data::RecordCount* entry : *read.root->recordcount())
    if (entry->idx() && entry->idx()->str() == key) return entry->count();
  return std::nullopt;
}

// Boots the whole game for each test. GoogleTest builds a new fixture object per test, so the
// balances, counters and popups one test changes do not reach the next.
class CostCheckPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the root
    // and the stage data without checking them again.
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.host.StepUntil([this] { return InMainMode(*game.root()); }, 900));
    ASSERT_EQ(user().mainData->CurStageIdx, 1);
    // Whatever start-up opened (the first chain's popups) is closed, so each check below opens its own.
    game.host.Step(5);
  }
  UserDataSystem& user() { return game.root()->UserData(); }
  UISystem& ui() { return game.root()->UISystem(); }
  // Steps the game until the screen T is open, for at most `frames` frames, and returns null on a
  // timeout, so callers assert on the result before using it.
  template <class T>
  T* WaitOpen(int frames = 120) {
    T* found = nullptr;
    game.host.StepUntil(
        [&] {
          // The open state is asked first, so an instance that exists but is hidden does not count
          // as shown.
          found = ui().isOpenUI<T>() ? ui().GetUI<T>() : nullptr;
          return found != nullptr;
        },
        frames);
    return found;
  }

  // The folder must be declared before the game: the game's settings take its path, and members
  // are destroyed in reverse order, so the game goes down while its save folder still exists.
  boottest::TempFolder folder{"kr_cost_check_play"};
  GameBoot game{BootSettings{folder.path() / "player"}};
};

TEST_F(CostCheckPlay, MoneyShortOpensTheQuickBuyForWhatIsMissing) {
  ASSERT_EQ(user().GetCurrency(Config::IdMoney), BigInteger(100));
  EXPECT_TRUE(ProjectUtility::CheckCost(1, Config::IdMoney, BigInteger(100), true));
  // Ten frames give a popup that was opened by mistake the time to appear before its absence is
  // checked.
  game.host.Step(10);
  EXPECT_FALSE(ui().isOpenUI<PopupQuickBuy>()) << "exactly the price: nothing to help with";

  // The check does not take the price: after the passed check of 100 the player still has 100, so
  // a price of 150 leaves 150 - 100 = 50 missing.
  EXPECT_FALSE(ProjectUtility::CheckCost(1, Config::IdMoney, BigInteger(150), true));
  PopupQuickBuy* popup = WaitOpen<PopupQuickBuy>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->currencyId, Config::IdMoney);
  EXPECT_EQ(popup->need, BigInteger(50));
  ASSERT_NE(popup->moneyQuickBuy.Get(), nullptr);
  EXPECT_EQ(popup->moneyQuickBuy->valueText->text(), "50");
}

TEST_F(CostCheckPlay, FameShortShowsTheHelpThreeTimesThenTheToast) {
  const int fame = user().mainData->StageData->FamePoint.Value();
  const std::string lack = LocalizeExtension::GetString(Config::Localize(), "str_lack_reputation");
  // The toast is later compared with this same looked-up text, so a text holding "empty!!" would
  // match itself; it is ruled out here first.
  ASSERT_EQ(lack.find("empty!!"), std::string::npos);
  int helps = 0;
  for (int check = 1; check <= 4; ++check) {
    SCOPED_TRACE(check);
    // One more than the fame held, so each of the four checks fails by exactly 1.
    EXPECT_FALSE(ProjectUtility::CheckCost(1, Config::IdFamePoint, BigInteger(fame + 1), true));
    if (check <= 3) {
      PopupHelpinfoFame* help = WaitOpen<PopupHelpinfoFame>();
      ASSERT_NE(help, nullptr);
      ++helps;
      help->Hide();
      // The help must be closed before the next round, or WaitOpen would find this one and count
      // it again.
      ASSERT_TRUE(game.host.StepUntil([&] { return !ui().isOpenUI<PopupHelpinfoFame>(); }, 60));
    } else {
      PopupToastmessageSimple* toast = WaitOpen<PopupToastmessageSimple>();
      ASSERT_NE(toast, nullptr);
      EXPECT_EQ(toast->Line(), lack);
      EXPECT_FALSE(ui().isOpenUI<PopupHelpinfoFame>());
    }
  }
  EXPECT_EQ(helps, 3);
  // Four checks but a count of 3: the check that ends in the toast does not raise the record.
  EXPECT_EQ(user().GetRecordCount(Config::RecordCountKeys::OpenFameHelpInfo), 3);
  ASSERT_EQ(user().SaveFile(), SaveResult::Written);
  EXPECT_EQ(SavedRecordCount(user().GetSaveFilePath(), "OpenFameHelpInfo"), 3);
}

TEST_F(CostCheckPlay, GemsGrantedThenSpentAreReported) {
  const int before = user().Cash.Value();
  ASSERT_TRUE(user().SetReward(Config::TypeCurrency, Config::IdCash, BigInteger(50), true));
  // The check only tests the balance; the SetReward of -20 below does the spending. 50 granted and
  // 20 spent leave the player 30 up.
  ASSERT_TRUE(ProjectUtility::CheckCost(1, Config::IdCash, BigInteger(20), true));
  ASSERT_TRUE(user().SetReward(Config::TypeCurrency, Config::IdCash, BigInteger(-20), true));
  ProjectUtility::ConsumeCashLog(20, KrAnalyticsProp::LogCostCashType::MoneyQuickBuy);
  EXPECT_EQ(user().Cash.Value(), before + 30);

  const auto events = EventsNamed("m_use_gem");
  // One event for a grant, a check, a spend and a log call. The size is asserted before indexing,
  // as is the parameter count below.
  ASSERT_EQ(events.size(), 1u);
  const auto& p = events[0].parameters;
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0]._key, "stage");
  EXPECT_EQ(p[0]._value, 1);
  EXPECT_EQ(p[1]._key, "lv");
  // The "lv" parameter carries the stage's fame points.
  EXPECT_EQ(p[1]._value, user().mainData->StageData->FamePoint.Value());
  EXPECT_EQ(p[2]._value, 13);
  EXPECT_EQ(p[3]._value, 20);
  EXPECT_EQ(p[4]._key, "user_id");
  EXPECT_EQ(p[5]._key, "s_id");
  EXPECT_EQ(p[5].kind, KrParameter::Kind::NullText);
  game.host.Step(5);
  EXPECT_FALSE(ui().isOpenUI<PopupQuickBuy>());
}

TEST_F(CostCheckPlay, GemsTicketsAndTrophyMaterialShort) {
  user().Cash.SetValue(5);
  EXPECT_FALSE(ProjectUtility::CheckCost(1, Config::IdCash, BigInteger(12), true));
  PopupQuickBuy* quick = WaitOpen<PopupQuickBuy>();
  ASSERT_NE(quick, nullptr);
  EXPECT_EQ(quick->currencyId, Config::IdCash);
  // 12 asked with 5 held leaves 7 missing.
  EXPECT_EQ(quick->need, BigInteger(7));
  quick->Hide();

  // No ticket shop is open yet: the toast names the ticket.
  user().Minigamedata->Ticket.SetValue(0);
  EXPECT_FALSE(ProjectUtility::CheckCost(1, Config::IdMiniGame, BigInteger(1), true));
  PopupToastmessageSimple* toast = WaitOpen<PopupToastmessageSimple>();
  ASSERT_NE(toast, nullptr);
  const std::string ticket = ProjectUtility::GetRewardName(Config::TypeCurrency, Config::IdMiniGame);
  ASSERT_FALSE(ticket.empty());
  EXPECT_EQ(toast->Line(),
            LocalizeExtension::GetFormat(Config::Localize(), "str_minigame_currency_lack", ticket));
  EXPECT_EQ(toast->Line().find("empty!!"), std::string::npos);

  // A shortfall past the int range reaches the lack screen saturated.
  user().Trophymat.SetValue(3);
  // The price has 20 digits, too many for a 64-bit integer, so it is parsed from text. Less the 3
  // held it is still far above 2147483647, the value the screen must show.
  EXPECT_FALSE(ProjectUtility::CheckCost(1, Config::CurrencyIDInt(Config::CurrencyID::TrophyMat),
                                         *BigInteger::TryParse("99999999999999999999"), true));
  PopupLackCurrency* lack = WaitOpen<PopupLackCurrency>();
  ASSERT_NE(lack, nullptr);
  EXPECT_EQ(lack->needCount, 2147483647);
  lack->Hide();
  EXPECT_FALSE(ProjectUtility::CheckCost(1, Config::CurrencyIDInt(Config::CurrencyID::TrophyMat), BigInteger(10), true));
  lack = WaitOpen<PopupLackCurrency>();
  ASSERT_NE(lack, nullptr);
  // 10 - 3 = 7: the screen takes the new shortfall and does not keep the saturated one.
  EXPECT_EQ(lack->needCount, 7);
}

TEST_F(CostCheckPlay, TheClassRoomOfTheLoadedAcademyAndPointsOnTheScreen) {
  InGameAcademyStage* stage = game.root()->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  ASSERT_NE(stage, nullptr);
  // The shipped stage's first class room, and one more added to it.
  ASSERT_NE(ProjectUtility::GetClassRoom(101), nullptr);
  EXPECT_EQ(ProjectUtility::GetClassRoom(101)->Index, 101);
  // An unknown index gives null, which also proves that 199 is free before the test adds it.
  EXPECT_EQ(ProjectUtility::GetClassRoom(199), nullptr);
  auto* room = engine::GameObject::Create("Class199", stage->transform())->AddComponent<InGameRoomClass>();
  room->Index = 199;
  stage->roomList.emplace_back(room);
  // The room goes into both the stage's list and its name dictionary, so the two agree on which
  // rooms exist. Its index is set before either.
  stage->AddRoomNameDict(room->GetRoomName(), room);
  EXPECT_EQ(ProjectUtility::GetClassRoom(199), room);
  EXPECT_EQ(ProjectUtility::GetClassRoom(198), nullptr);

  // A screen-filling rectangle of an overlay canvas: the camera's centre is its centre.
  InGameMode* mode = game.root()->InGameSystem().CurInGame.Get();
  ASSERT_NE(mode, nullptr);
  engine::Camera* camera = mode->MainCamera();
  ASSERT_NE(camera, nullptr);
  auto* rectObject = engine::GameObject::CreateWith<engine::RectTransform>("Rect");
  auto* rect = static_cast<engine::RectTransform*>(rectObject->transform());
  rect->SetAnchorMin(engine::Vector2(0, 0));
  rect->SetAnchorMax(engine::Vector2(0, 0));
  // With the pivot at (0, 0) the local origin is the rectangle's bottom-left corner, so local
  // coordinates can be compared directly with screen pixels.
  rect->SetPivot(engine::Vector2(0, 0));
  rect->SetSizeDelta(engine::Vector2(4000, 4000));
  const engine::Vector3 centre = camera->transform()->position();
  const engine::Vector3 screen = camera->WorldToScreenPoint(centre);
  const engine::Vector2 local = ProjectUtility::worldToLocalUISpace(rect, centre);
  EXPECT_NEAR(local.x, screen.x, 0.5f);
  EXPECT_NEAR(local.y, screen.y, 0.5f);
  // One world unit along x must move the point right; the distance in pixels depends on the
  // camera, so only the direction is checked.
  const engine::Vector2 right = ProjectUtility::worldToLocalUISpace(rect, centre + engine::Vector3(1, 0, 0));
  EXPECT_GT(right.x, local.x);
  EXPECT_EQ(ProjectUtility::worldToLocalUISpace(nullptr, centre).x, 0.0f);
  // The rectangle was created without a parent, so the test removes it itself.
  engine::Destroy(rectObject);
}

}  // namespace
}  // namespace Kestrune
