// The account popup as a player meets it: opened from the settings, the local Google account signs in, the
// academy is saved to the cloud, the money spent afterwards comes back when the copy is loaded (the game
// reloads), and a damaged copy is refused with nothing changed.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "play/PlayDriver.h"
#include "player/StageData.h"
#include "player/UserDataSystem.h"
#include "services/KrPlatformLoginProp.h"
#include "services/LocalCloudStore.h"
#include "services/BackendPost.h"
#include "services/BackendSdk.h"
#include "services/PopupDataSave.h"
#include "services/PopupMailBox.h"
#include "services/SignInServices.h"
#include "ui/ItemCardTotal.h"
#include "ui/HUDMaterial.h"
#include "ui/HUDTotal.h"
#include "ui/PopupMessage.h"
#include "ui/PopupOption.h"
#include "shop/ShopSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;

bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

class DataSavePlay : public ::testing::Test {
 protected:
  void TearDown() override { KrPlatformLoginProp::SetCurrentUser(std::nullopt); }
  GameRoot& root() { return play.root(); }
  BigInteger Money() { return play.Stage().Money.Value(); }
  // The message popup on top, shown, and its text.
  PopupMessage* Message() { return play.UntilShown<PopupMessage>(300); }
  std::string MessageText(PopupMessage* box) { return box && box->textMessage ? box->textMessage->text() : "<none>"; }
  PopupDataSave* OpenFromTheSettings() {
    HUDTotal* hud = play.ui().GetUI<HUDTotal>();
    EXPECT_NE(hud, nullptr);
    if (!hud) return nullptr;
    EXPECT_TRUE(play.Tap(hud->HUDMaterial->optionBtn.Get()));
    PopupOption* option = play.UntilShown<PopupOption>();
    EXPECT_NE(option, nullptr);
    if (!option) return nullptr;
    EXPECT_TRUE(play.Tap(option->saveBtn.Get()));
    return play.UntilShown<PopupDataSave>();
  }
  // Loads the cloud copy through the popup, confirming; the message that ends it.
  PopupMessage* LoadConfirmed(PopupDataSave* popup) {
    EXPECT_TRUE(play.Tap(popup->LoadBtn.Get()));
    PopupMessage* confirm = Message();
    EXPECT_NE(confirm, nullptr);
    if (!confirm) return nullptr;
    EXPECT_TRUE(Shown(confirm->NoBtn->gameObject())) << "a load that replaces the progress can be cancelled";
    EXPECT_TRUE(play.Tap(confirm->YesBtn.Get()));
    play.StepSeconds(1);
    return Message();
  }

  playtest::PlayDriver play{"kr_data_save_play", true};
};

TEST_F(DataSavePlay, SaveThenLoadBringsTheSavedAcademyBackAndADamagedCopyIsRefused) {
  ASSERT_TRUE(play.Start({.money = BigInteger(5000)}));
  PopupDataSave* popup = OpenFromTheSettings();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(Shown(popup->LoginRoot.Get()));
  EXPECT_FALSE(Shown(popup->UserInfoRoot.Get()));
  EXPECT_FALSE(Shown(popup->AppleLoginBtn->gameObject())) << "Apple sign-in only on an iPhone";

  ASSERT_TRUE(play.Tap(popup->GoogleLoginBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return Shown(popup->UserInfoRoot.Get()); }, 30));
  const std::optional<std::string> id = KrPlatformLoginProp::CurrentUserId();
  ASSERT_TRUE(id);
  EXPECT_EQ(popup->UserInfoText->text(), "User ID : " + *id);
  play.Shoot("data_save_signed_in.png");

  // No copy yet: saved without a question.
  ASSERT_TRUE(play.Tap(popup->SaveBtn.Get()));
  PopupMessage* saved = Message();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(MessageText(saved), Localized("str_data_save_complete"));
  ASSERT_TRUE(play.Tap(saved->YesBtn.Get()));
  ASSERT_TRUE(play.StepUntil(
      [&] { return LocalCloudStore::ReadDocumentForTesting(LocalCloudStore::Folder(), "USERDATA/" + *id).has_value(); },
      120));
  EXPECT_TRUE(popup->SaveBtn->interactable());

  // Money spent after the save comes back with the copy.
  const BigInteger atSave = Money();
  root().UserData().SetReward(Config::TypeCurrency, Config::IdMoney, BigInteger(-3000), true);
  ASSERT_LT(Money(), atSave);
  PopupMessage* done = LoadConfirmed(popup);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(MessageText(done), Localized("str_data_load_complete"));
  ASSERT_TRUE(play.Tap(done->YesBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return GameRoot::LoadComplete && boottest::InMainModeAt(root(), 1); }, 900));
  play.Step(30);
  EXPECT_EQ(Money(), atSave);
  EXPECT_EQ(root().UserData().GetRecordValue(Config::RecordKeys::FirstLoadToOption), 1);

  // A copy damaged past the access rule: refused, nothing reloads and the money stays.
  const std::string path = "USERDATA/" + *id;
  std::optional<CloudDocument> document = LocalCloudStore::ReadDocumentForTesting(LocalCloudStore::Folder(), path);
  ASSERT_TRUE(document);
  for (auto& [name, value] : *document) {
    if (auto* bytes = std::get_if<CloudBytes>(&value); bytes && bytes->size() > 16)
      for (size_t i = 8; i < bytes->size(); i += 3) (*bytes)[i] ^= 0x5A;
    if (auto* text = std::get_if<std::string>(&value); text && text->size() > 16)
      for (size_t i = 8; i < text->size(); i += 3) (*text)[i] = (*text)[i] == 'A' ? 'B' : 'A';
  }
  ASSERT_TRUE(LocalCloudStore::WriteDocumentForTesting(LocalCloudStore::Folder(), path, *document));
  root().UserData().SetReward(Config::TypeCurrency, Config::IdMoney, BigInteger(-1000), true);
  const BigInteger before = Money();
  popup = OpenFromTheSettings();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(Shown(popup->UserInfoRoot.Get())) << "still signed in after the reload";
  PopupMessage* refused = LoadConfirmed(popup);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(MessageText(refused), Localized("str_data_load_failed"));
  ASSERT_TRUE(play.Tap(refused->YesBtn.Get()));
  play.StepSeconds(2);
  EXPECT_EQ(Money(), before);
  EXPECT_TRUE(popup->LoadBtn->interactable());
}

// The mailbox entry shows once the backend login, the token check and a non-empty list are through; a row's
// receive grants the post and shows its rewards, one card each, the package's contents in place of the package.
TEST_F(DataSavePlay, TheMailboxOpensFromTheAccountAndAReceivedPostShowsItsRewards) {
  ASSERT_TRUE(play.Start({}));
  const std::string id = *LocalCloudIdentity::UserIdForToken(LocalPlatformSignIn::TokenFor("google", "local"));
  ASSERT_TRUE(LocalBackendSdk::WritePostsForTesting(LocalCloudStore::Folder(), id, R"([
    {"title": "Gift", "content": "For your academy", "inDate": "p1", "sentDate": "2026-12-01T09:00:00.000Z",
     "expirationDate": "2027-01-01T09:00:00.000Z",
     "items": [{"chartName": "선물함", "item": {"idx": "1", "name": "Gems", "reward_type": "1", "reward_idx": "2"},
                "itemCount": "40"},
               {"chartName": "선물함", "item": {"idx": "2", "name": "Starter", "reward_type": "3", "reward_idx": "1"},
                "itemCount": "1"}]}])"));
  PopupDataSave* popup = OpenFromTheSettings();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Shown(popup->PostRoot.Get()));
  ASSERT_TRUE(play.Tap(popup->GoogleLoginBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return Shown(popup->PostRoot.Get()); }, 60)) << "the mailbox entry never showed";
  ASSERT_EQ(BackendPost::Instance().postList.size(), 1u);

  ASSERT_TRUE(play.Tap(popup->PostBtn.Get()));
  PopupMailBox* box = play.UntilShown<PopupMailBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(Shown(box->emptyRoot.Get()));
  ASSERT_EQ(box->postList.size(), 1u);
  ItemMail* row = box->postList[0].Get();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->date->text(), "2026-12-01");
  EXPECT_EQ(row->content->text(), "For your academy");
  // 40 gems, then package 1's contents (two rewards): three of the four cards.
  int shownCards = 0;
  for (const auto& card : row->itemArticles) shownCards += card && Shown(card->gameObject()) ? 1 : 0;
  EXPECT_EQ(shownCards, 3);
  play.Shoot("mailbox.png");

  const BigInteger gems = root().UserData().GetCurrency(Config::IdCash);
  ASSERT_TRUE(play.Tap(row->receiveBtn.Get()));
  PopupMailReceive* received = play.UntilShown<PopupMailReceive>();
  ASSERT_NE(received, nullptr);
  EXPECT_FALSE(Shown(row->gameObject())) << "a received row is hidden";
  EXPECT_GE(root().UserData().GetCurrency(Config::IdCash), gems + BigInteger(40));
  EXPECT_TRUE(root().ShopSystem().IsBuyPackage(1));
  EXPECT_TRUE(BackendPost::Instance().postList.empty());
  play.Shoot("mail_received.png");
}

}  // namespace
}  // namespace Kestrune
