// The offerwall SDK facade over its local stand-in (placement by segment, the balance paid only after its spend)
// and the link popup's answer to each kind of link check.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/WebRequest.h"
#include "services/KrTapjoyProp.h"
#include "services/PopupFreecash.h"
#include "services/ServiceTestSupport.h"

namespace Kestrune {
namespace {

using OfferwallTest = servicetest::ServiceFixture;

TEST(OfferwallPlacement, TheSegmentPlacementIsForSegmentsFromZeroToTheThreshold) {
  const int threshold = 5;
  struct Case {
    int segment;
    const int* threshold;
    bool segmentPlacement;
  };
  for (const Case& c : std::vector<Case>{{0, &threshold, true},
                                         {5, &threshold, true},
                                         {6, &threshold, false},
                                         {-1, &threshold, false},
                                         {20, nullptr, true},
                                         {21, nullptr, false}})
    EXPECT_EQ(KrTapjoyProp::IsSegmentPlacement(c.segment, c.threshold), c.segmentPlacement) << c.segment;
}

// The facade with no game root: the SDK's answers still flow, and a payment is asked for only after a spend.
TEST_F(OfferwallTest, ADismissalAsksTheBalanceAndOnlyASuccessfulSpendTakesItBack) {
  auto sdk = std::make_shared<LocalOfferwallSdk>();
  KrTapjoyProp facade;
  facade.SetSdk(sdk);
  facade.InitConnect();
  facade.InitConnect();
  Frame(2);
  EXPECT_TRUE(facade.isConnected);

  int closed = 0;
  facade.ShowOfferwall(InAppPurchaseLocation::hud, [&closed] { ++closed; });
  EXPECT_EQ(facade.offerwallPlacement, "offerwall_aos") << "without player data the default placement";
  Frame(4);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(sdk->shows, 1);

  // A balance of 7: spent at the SDK, once, however often the balance is asked before the spend answers.
  sdk->balance = 7;
  facade.HandleGetCurrencyBalanceResponse("offerwall", 7);
  facade.HandleGetCurrencyBalanceResponse("offerwall", 7);
  Frame(2);
  EXPECT_EQ(sdk->balance, 0);
  // A failed spend leaves the balance at the SDK and pays nothing.
  sdk->balance = 3;
  sdk->spendSucceeds = false;
  warnings.clear();
  facade.HandleGetCurrencyBalanceResponse("offerwall", 3);
  Frame(2);
  EXPECT_EQ(sdk->balance, 3);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("nothing is paid"), std::string::npos) << warnings[0];
  // A zero balance asks nothing.
  sdk->spendSucceeds = true;
  facade.HandleGetCurrencyBalanceResponse("offerwall", 0);
  Frame(2);
  EXPECT_EQ(sdk->balance, 3);
  facade.Disconnect();
}

TEST(FreecashPopupToast, EachAnswerOfTheLinkCheckHasItsToast) {
  using R = engine::WebResult;
  struct Case {
    const char* what;
    R result;
    int code;
    bool linked;
    const char* account;
    const char* toast;  // empty: this player's link, paid
  };
  for (const Case& c : std::vector<Case>{
           {"linked to this player", R::Success, 0, true, "me", ""},
           {"linked to another account", R::Success, 0, true, "other", "str_freecash_link_toast_3"},
           {"not linked", R::Success, 0, false, "me", "str_freecash_link_toast_3"},
           {"a failed request", R::Success, 5, true, "me", "str_freecash_link_toast_2"},
           {"no connection", R::ConnectionError, 0, false, "", "str_freecash_link_toast_2"},
           {"an HTTP error", R::ProtocolError, 0, false, "", "str_freecash_link_toast_3"},
       })
    EXPECT_EQ(PopupFreecash::ToastFor(c.result, c.code, c.linked, c.account, "me"), c.toast) << c.what;
}

}  // namespace
}  // namespace Kestrune
