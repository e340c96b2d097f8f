// The magic stone page as a player with magic stones and gems meets it on the shipped data, drawn offscreen: the
// help on the first visit, the abilities in their order, learning one with stones unlocking the next, a held
// upgrade running until the stones run short, a gem upgrade, the trophy tab refused while its content is closed,
// and "Master.dat" holding what was bought.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

#include "academy/screens/ItemMagicStoneUse.h"
#include "academy/screens/PageMagicStoneUse.h"
#include "academy/screens/PopupHelpinfoMagicStone.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "minigames/screens/PopupMinigameOpen.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "play/GoldenImage.h"
#include "play/PixelRegion.h"
#include "play/PlayDriver.h"
#include "ui/HudGoodsInfo.h"
#include "ui/HUDMaterial.h"
#include "player/MagicStoneAbility.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "services/KrAnalyticsProp.h"
#include "ui/ButtonPressed.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/HudBottomButton.h"
#include "ui/PopupToastmessageSimple.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::InMainModeAt;

template <class C>
bool Shown(const engine::Ref<C>& part) {
  if constexpr (std::is_same_v<C, engine::GameObject>)
    return part && part->activeInHierarchy();
  else
    return part && part->gameObject()->activeInHierarchy();
}

class MagicStonePagePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(play.Start({}));
    // The seasonal event opens on stage 2; its opening tutorial is not this test's.
    play.root().TutorialSystem().TutoClear(TutorialSystem::Tuto_SeasonalOpen);
    play.root().InGameSystem().MoveGameStage(2);
    ASSERT_TRUE(play.StepUntil([&] { return boottest::InMainModeAt(play.root(), 2); }, 900));
    play.Step(30);
    // Stage 2 opens the minigames: the first one's open popup is closed before the menu is used.
    if (PopupMinigameOpen* open = play.UntilShown<PopupMinigameOpen>(120)) {
      open->Hide();
      play.StepSeconds(0.6);
    }
  }
  GameRoot& root() { return play.root(); }
  UISystem& ui() { return play.ui(); }
  StageData& stage() { return play.Stage(); }
  UserDataSystem& user() { return play.root().UserData(); }
  bool StepUntil(const std::function<bool()>& done, int frames = 240) { return play.StepUntil(done, frames); }
  // Opened by a tap on the bottom menu's magic stone button, as the player opens it.
  PageMagicStoneUse* OpenPage() {
    HUDTotal* hud = ui().GetUI<HUDTotal>();
    HUDBottom* bottom = hud ? hud->GetHudBottom() : nullptr;
    EXPECT_NE(bottom, nullptr);
    if (!bottom) return nullptr;
    root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::MagicStone)->SetValue(true);
    play.Step(2);
    EXPECT_TRUE(play.Tap(bottom->MagicStoneBtn.Get()));
    PageMagicStoneUse* page = nullptr;
    EXPECT_TRUE(StepUntil([&] { return (page = ui().GetUI<PageMagicStoneUse>()) && page->IsShowDone(); }));
    play.Step(40);
    return page;
  }
  ItemMagicStoneUse* Row(PageMagicStoneUse& page, int ability) {
    for (const auto& row : page.magicStoneItemList)
      if (row && row->index == ability) return row.Get();
    return nullptr;
  }
  int Level(int ability) { return user().MagicStoneAbilityList.at(ability)->level.Value(); }
  std::vector<KrAnalyticsEvent> Events(const std::string& name) { return boottest::EventsNamed(name); }


  playtest::PlayDriver play{"kr_magic_stone_page_play", true};
};

TEST_F(MagicStonePagePlay, LearningRaisingAndTheTrophyTab) {
  ContentsOpenSystem& contents = root().ContentsOpenSystem();
  contents.GetOpenProperty(ContentsOpenIndex::MiniGameOpen)->SetValue(true);
  // The trophies open on this stage; this player has not reached them yet.
  contents.GetOpenProperty(ContentsOpenIndex::Trophy)->SetValue(false);
  user().MagicStone.SetValue(100);
  user().Cash.SetValue(200);
  KrAnalyticsProp::ClearRecord();

  PageMagicStoneUse* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // The page's own currency bar shows the gems it spends.
  ASSERT_NE(page->hudMaterial.Get(), nullptr);
  EXPECT_TRUE(page->hudMaterial->IsBound());
  const HudGoodsInfo* gems = page->hudMaterial->GetGoodsInfo(Config::IdCash);
  ASSERT_TRUE(gems && gems->Text);
  user().SyncHUDCurrency(Config::IdCash);
  EXPECT_EQ(gems->Text->text(), "200");
  EXPECT_TRUE(gems->Text->gameObject()->activeInHierarchy());
  // The first visit with the content open explains the stones, once.
  ASSERT_TRUE(StepUntil([&] { return ui().isOpenUI<PopupHelpinfoMagicStone>(); }));
  EXPECT_EQ(user().GetRecordCount(Config::RecordCountKeys::OpenMagicStoneHelpInfo), 1);
  ui().GetUI<PopupHelpinfoMagicStone>()->Hide();
  ASSERT_TRUE(StepUntil([&] { return !ui().isOpenUI<PopupHelpinfoMagicStone>(); }));
  play.Step(10);

  // One row per ability, by sorting index.
  const auto* types = Tables::Instance()->GetTable<MagicStone_Ability_Type>();
  std::vector<int> shown;
  for (const auto& row : page->magicStoneItemList)
    if (row && row->gameObject()->activeSelf()) shown.push_back(row->index);
  ASSERT_EQ(shown.size(), types->DataList().size());
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_LE(types->GetData(shown[i - 1])->sorting_index(), types->GetData(shown[i])->sorting_index());
  EXPECT_EQ(page->magicStoneValueText->text(), "100");

  // Ability 1 learned with stones: exactly its price, logged at level 0, and ability 2 (which needs it) opens.
  ItemMagicStoneUse* first = Row(*page, 1);
  ItemMagicStoneUse* second = Row(*page, 2);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(Shown(second->lockBtn));
  EXPECT_EQ(second->lockText->text(), "Learn the ability before it first");
  EXPECT_FALSE(Shown(second->FxUnlock));
  ASSERT_TRUE(Shown(first->unlockBtn));
  EXPECT_EQ(first->priceText[0]->text(), "2");
  ASSERT_TRUE(play.Tap(first->unlockBtn.Get()));
  play.Step(2);
  EXPECT_EQ(Level(1), 1);
  EXPECT_EQ(user().MagicStone.Value(), 98);
  std::vector<KrAnalyticsEvent> chamber = Events("m_chamber");
  ASSERT_EQ(chamber.size(), 1u);
  const std::vector<std::pair<std::string, int64_t>> expected{{"stage", 2}, {"lv", chamber[0].parameters[1]._value},
                                                               {"ability_type", 1}, {"level", 0},
                                                               {"stone", 2}, {"gem", 0}};
  ASSERT_EQ(chamber[0].parameters.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(chamber[0].parameters[i]._key, expected[i].first);
    EXPECT_EQ(chamber[0].parameters[i]._value, expected[i].second) << expected[i].first;
  }
  EXPECT_TRUE(Shown(second->FxUnlock));
  EXPECT_TRUE(Shown(second->unlockBtn));
  EXPECT_FALSE(Shown(second->lockBtn));

  // Held, the upgrade goes on level by level until the stones no longer cover the next one:
  // 4 + 6 + ... + 18 = 88 of the 98 stones, level 9, and 10 left against the price of 20.
  ASSERT_TRUE(Shown(first->upgradeBtn));
  const engine::Vector2 hold = playtest::PlayDriver::ScreenCentre(first->upgradeBtn.Get());
  engine::Input::InjectPointerDown(hold);
  StepUntil([&] { return Level(1) >= 9 && !first->upgradeBtn->Interactable(); }, 900);
  play.Step(60);
  engine::Input::InjectPointerUp(hold);
  play.Step(2);
  EXPECT_EQ(Level(1), 9);
  EXPECT_EQ(user().MagicStone.Value(), 10);
  EXPECT_FALSE(first->upgradeBtn->Interactable());
  EXPECT_TRUE(Shown(first->upgradeDisableBtn)) << "the disabled look stands in while the stones are short";

  // With gems: the step from 9 to 10 costs 200, logged as gem spending; then the ability is at its top.
  ASSERT_TRUE(Shown(first->upgradeGemBtn));
  EXPECT_EQ(first->priceGemText[0]->text(), "200");
  KrAnalyticsProp::ClearRecord();
  ASSERT_TRUE(play.Tap(first->upgradeGemBtn.Get()));
  play.Step(2);
  EXPECT_EQ(Level(1), 10);
  EXPECT_EQ(user().Cash.Value(), 0);
  ASSERT_EQ(Events("m_chamber").size(), 1u);
  EXPECT_EQ(Events("m_chamber")[0].parameters[5]._value, 200);
  EXPECT_EQ(Events("m_use_gem").size(), 1u);
  EXPECT_TRUE(Shown(first->done));
  EXPECT_FALSE(Shown(first->upgradeBtn) || Shown(first->upgradeGemBtn));
  EXPECT_FALSE(Shown(first->nextValueObjs[0]));
  // A disabled look tapped at the top buys nothing.
  first->OnClickUpgrade();
  first->OnClickUpgradeGem();
  EXPECT_EQ(Level(1), 10);
  EXPECT_EQ(user().MagicStone.Value(), 10);

  // The trophy tab before its content: refused with the toast, by a tap and by a swipe.
  ASSERT_TRUE(play.Tap(page->tabToggleList[1].Get()));
  ASSERT_TRUE(StepUntil([&] { return ui().isOpenUI<PopupToastmessageSimple>(); }));
  EXPECT_TRUE(page->tabToggleList[0]->isOn());
  EXPECT_EQ(page->scrollSnap->CurrentPage(), 0);
  page->scrollSnap->ChangePage(1);
  play.Step(30);
  EXPECT_TRUE(page->tabToggleList[0]->isOn());
  EXPECT_EQ(page->scrollSnap->CurrentPage(), 0);
  EXPECT_TRUE(Shown(page->magicStoneValueRoot));
  play.Step(200);

  // The picture of the page as the player sees it now.
  const std::filesystem::path dump = playtest::ShotFolder(play.PlayerFolder().parent_path());
  std::string error;
  EXPECT_TRUE(play.Renderer()->SaveScreenshot(dump / "magic-stone-page.png", &error)) << error;
  const playtest::RegionShot shot =
      playtest::Capture(*play.Renderer(), playtest::RegionOf(page->GetComponent<engine::RectTransform>(), *play.Renderer()));
  const std::string mismatch = playtest::MatchGolden(shot, "magic-stone-page", 12, 0.002, dump);
  EXPECT_TRUE(mismatch.empty()) << mismatch;

  // A second visit shows no help; with the trophies open their tab takes the tap and shows their balance.
  page->Hide();
  ASSERT_TRUE(StepUntil([&] { return !ui().isOpenUI<PageMagicStoneUse>(); }));
  contents.GetOpenProperty(ContentsOpenIndex::Trophy)->SetValue(true);
  user().Trophymat.SetValue(7);
  page = OpenPage();
  play.Step(10);
  EXPECT_FALSE(ui().isOpenUI<PopupHelpinfoMagicStone>());
  ASSERT_TRUE(play.Tap(page->tabToggleList[1].Get()));
  play.Step(30);
  EXPECT_TRUE(page->tabToggleList[1]->isOn());
  EXPECT_EQ(page->scrollSnap->CurrentPage(), 1);
  EXPECT_TRUE(Shown(page->trophyValueRoot) && !Shown(page->magicStoneValueRoot));
  EXPECT_EQ(page->trophyValueText->text(), "7");

  // The file holds the levels and the balances.
  ASSERT_EQ(user().SaveFile(), SaveResult::Written);
  std::ifstream in(play.PlayerFolder() / "Master.dat", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.root->magicstone(), 10);
  EXPECT_EQ(read.root->cash(), 0);
  std::map<int, int> levels;
  for (const auto* ability : *read.root->magicstoneability()) levels[ability->idx()] = ability->level();
  EXPECT_EQ(levels[1], 10);
  EXPECT_EQ(levels[2], 0);
}

// Before the stones themselves open, the abilities can still be learned with gems; the help stays away. A level
// the table lacks shows the ability at its top, with one warning naming the table and the key.
TEST_F(MagicStonePagePlay, BeforeTheStonesOpenOnlyGemsLearn) {
  root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::MiniGameOpen)->SetValue(false);
  user().MagicStone.SetValue(100);
  user().Cash.SetValue(200);
  user().MagicStoneAbilityList.at(3)->level.SetValue(11);  // past the table's last row
  std::vector<std::string> warnings;
  const int id = engine::Log::Subscribe([&](engine::LogType t, const std::string& m) {
    if (t == engine::LogType::Warning) warnings.push_back(m);
  });
  PageMagicStoneUse* page = OpenPage();
  engine::Log::Unsubscribe(id);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(ui().isOpenUI<PopupHelpinfoMagicStone>());
  EXPECT_FALSE(Shown(page->magicStoneInfoBtn));
  ItemMagicStoneUse* first = Row(*page, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(Shown(first->unlockBtn));
  EXPECT_TRUE(Shown(first->unlockGemBtn));
  ItemMagicStoneUse* third = Row(*page, 3);
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(Shown(third->done));
  EXPECT_FALSE(Shown(third->lockBtn) || Shown(third->unlockGemBtn) || Shown(third->upgradeGemBtn));
  int named = 0;
  for (const std::string& w : warnings)
    if (w.find("MagicStone_Ability") != std::string::npos && w.find("(11, 3)") != std::string::npos) ++named;
  EXPECT_EQ(named, 1) << "one warning for the missing row";

  // The stone handler refuses while the stones are closed; gems learn.
  first->OnClickUpgrade();
  EXPECT_EQ(Level(1), 0);
  ASSERT_TRUE(play.Tap(first->unlockGemBtn.Get()));
  play.Step(2);
  EXPECT_EQ(Level(1), 1);
  EXPECT_EQ(user().Cash.Value(), 180);
  EXPECT_EQ(user().MagicStone.Value(), 100);

  // Asked for a row, the page scrolls its list to it.
  page->Focus(17, false);
  play.Step(2);
  engine::ScrollRect* list = first->gameObject()->GetComponentInParent<engine::ScrollRect>();
  ASSERT_NE(list, nullptr);
  EXPECT_LT(list->verticalNormalizedPosition(), 0.1f) << "the last ability is at the bottom of the list";
}

TEST(MagicStonePrices, TheTrophyDiscountIsTakenOffTruncated) {
  struct Case {
    int price, percent, expected;
  };
  for (const Case& c : {Case{250, 10, 225}, Case{15, 10, 14}, Case{2, 10, 2}, Case{-1, 10, -1}, Case{40, 0, 40}}) {
    EXPECT_EQ(ItemMagicStoneUse::Discounted(c.price, c.percent), c.expected) << c.price << " less " << c.percent;
    EXPECT_EQ(ItemMagicStoneUse::Discounted(engine::BigInteger(c.price), c.percent), engine::BigInteger(c.expected))
        << c.price << " less " << c.percent;
  }
}

}  // namespace
}  // namespace Kestrune
