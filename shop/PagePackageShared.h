#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/config/Config.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class GameRoot;
class HUDTotal;
class PopupToastmessageSimple;
class Package_DataData;
class Shop_DataData;

// What the package offer screens share: their rows, the price block, the refreshes after a purchase and the
// flight of a package's icon to its HUD button once an offer page has closed.
namespace PackagePages {

GameRoot* Root();
// The HUD while it is shown; null otherwise.
HUDTotal* OpenHud();
const Package_DataData* PackageRow(int pid);
// The store row of a package: the first Shop_Data row selling it (reward type 3).
const Shop_DataData* ProductRowOf(int pid);
// The store row of a step sold by product id: the first package row (reward type 3) with that id.
const Shop_DataData* ProductRowById(const std::string& productId);
// "package:<pid>": what the store's grant of the purchase reads.
std::string PackagePayload(int pid);

std::string Localized(const std::string& key);
// "{0}won" with the row's price.
std::string PriceText(const Shop_DataData& shopTd);

// How a discount reads: the localized "str_discount", "-{0}" or the bare number.
enum class DiscountForm { Localized, Minus, Number };
// The buy text, the discount and the price before it. Without a product row the buy text is emptied and a
// warning names `owner` and the package; a package without a discount hides the two discount texts.
void WritePriceBlock(const char* owner, int pid, const Shop_DataData* shopTd, const Package_DataData* packTd,
                     engine::Text* buyText, engine::Text* originPriceText, engine::Text* discountText,
                     DiscountForm form);
// Writes the discount number alone when the package has one (the step pages' banner).
void WritePackageDiscount(int pid, engine::Text* discountText);

// The rewards of parallel lists, one per position (the shortest list decides).
std::vector<Config::RewardInfo> RewardsOf(const std::vector<int>& types, const std::vector<int>& idxs,
                                          const std::vector<int>& values);

// The open shop page (main or seasonal) redrawn after a purchase.
void RefreshShopPage();

// Queues (order 1) the flight of `icon` from the HUD to the HUD button of `package`; `landed` runs when it lands
// (the HUD's own check) and the queue goes on. Without a HUD or a button nothing flies and the queue goes on.
void QueueIconFlight(const std::string& icon, int package, std::function<void(HUDTotal&)> landed);

// The toast "str_got_reward" of a finished offer; `remember` gets it once shown, `closed` runs when it closes.
void ShowCompleteToast(std::function<void(PopupToastmessageSimple*)> remember, std::function<void()> closed);

// A full page is shown: a page screen other than the HUDs, which register screen actions.
bool IsFullPageShown();

void SetText(engine::Text* text, const std::string& value);
void SetActive(engine::GameObject* object, bool on);

}  // namespace PackagePages
}  // namespace Kestrune
