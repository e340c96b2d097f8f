/*
 * Fetches the player's posts from the backend, claims them and grants what they hold. Both list
 * requests read the answer through ParsePostList into the shared postList, and AsyncPostReceive
 * accepts only a post that is in that list. A successful claim removes the post and passes the
 * items of the backend's answer, not those of the listed post, to SavePostToLocal, which pays them
 * out through the user data and the shop. CheckPost ties the admin list to the notification that
 * posts are waiting.
 */
#include "services/BackendPost.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/config/Config.h"
#include "core/tables/Define.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/BigInteger.h"
#include "engine/base/Log.h"
#include "engine/input/Screen.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"
#include "services/KrBackEndProp.h"
#include "services/PluginSystem.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/PopupMessage.h"

namespace Kestrune {

namespace {

using json = nlohmann::json;

// Numbers come as text or as numbers; either is read as a 32-bit integer.
std::optional<int> IntOf(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) return std::nullopt;
  if (it->is_number_integer()) {
    const int64_t v = it->get<int64_t>();
    // The range is tested before narrowing: 3000000000 gives none instead of a wrapped number.
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
  }
  if (!it->is_string()) return std::nullopt;
  const std::string& s = it->get_ref<const std::string&>();
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be the number: "12" gives 12, while "12a", " 12" and an empty text give
  // none.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<std::string> TextOf(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return std::nullopt;
}

// Unlike IntOf, this has no 32-bit limit, so an item count too large for an int can still be
// granted.
std::optional<engine::BigInteger> BigOf(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) return std::nullopt;
  if (it->is_number_integer()) return engine::BigInteger(it->get<int64_t>());
  if (!it->is_string()) return std::nullopt;
  return engine::BigInteger::TryParse(it->get_ref<const std::string&>());
}

// The tables of the running game come first; Tables::Instance() serves while there is no game
// root, and the result may be null.
const Tables* GameTables() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->Tables() : Tables::Instance();
}

// A missing table or row reads as 0, so callers cannot tell it from a stored 0.
int DefineInt(const char* key) {
  const Tables* tables = GameTables();
  const Define* define = tables ? tables->GetTable<Define>() : nullptr;
  const DefineData* row = define ? define->GetData(key) : nullptr;
  return row ? row->value() : 0;
}

void ShowInvalidPost() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const Localize* texts = Config::Localize();
  const std::string title = LocalizeExtension::GetString(texts, "str_error_title");
  const std::string message = LocalizeExtension::GetString(texts, "str_backend_post_invalidpost");
  root->UISystem().OpenUI<PopupMessage>([title, message](PopupMessage* box) {
    if (box) box->Show(title, message, {}, {}, PopupMessage::kYesKey, PopupMessage::kYesKey);
  });
}

// The plugin's SDK is preferred once it exists, and the login's serves before that. Callers must
// handle null.
IBackendSdk* Sdk() {
  GameRoot* root = GameRoot::GetInstance();
  if (root && root->PluginSystem().BackEndProp) return &root->PluginSystem().BackEndProp->Sdk();
  return BackendLogin::Instance().sdk.get();
}

}  // namespace

// A post that cannot be received ends with the unsupported notice, and its rewards are not listed
// even if some were read.
std::string Post::ToString() const {
  std::string text = "title : " + title + "\n" + "content : " + content + "\n" + "inDate : " + inDate + "\n";
  if (!isCanReceive) return text + "지원하지 않는 우편 아이템입니다.";
  text += "우편 아이템\n";
  for (const auto& [key, count] : postRewardDic) text += fmt::format("| {0} : {1}개\n", key.name, count);
  return text;
}

BackendPost& BackendPost::Instance() {
  static BackendPost instance;
  return instance;
}

// Appends to out and stops at the first entry it cannot read. False then leaves the earlier posts
// in out, so a caller has to check the result and not just whether out has entries.
bool BackendPost::ParsePostList(const std::string& text, std::vector<std::shared_ptr<Post>>& out) {
  const json body = json::parse(text, nullptr, false);
  const auto list = body.is_object() ? body.find("postList") : body.end();
  if (!body.is_object() || list == body.end() || !list->is_array()) return false;
  for (const json& entry : *list) {
    if (!entry.is_object()) return false;
    auto post = std::make_shared<Post>();
    const auto title = TextOf(entry, "title"), content = TextOf(entry, "content"), inDate = TextOf(entry, "inDate"),
               sent = TextOf(entry, "sentDate"), expiry = TextOf(entry, "expirationDate");
    if (!title || !content || !inDate || !sent || !expiry) return false;
    post->title = *title;
    post->content = *content;
    post->inDate = *inDate;
    post->sentDate = *sent;
    post->expirationDate = *expiry;
    const auto items = entry.find("items");
    if (items == entry.end() || !items->is_array()) return false;
    for (const json& item : *items) {
      const auto chart = item.is_object() ? TextOf(item, "chartName") : std::nullopt;
      if (!chart) return false;
      const bool reward = *chart == kRewardChart;
      if (reward) {
        const auto inner = item.find("item");
        if (inner == item.end() || !inner->is_object()) return false;
        const auto idx = IntOf(*inner, "idx"), type = IntOf(*inner, "reward_type"), index = IntOf(*inner, "reward_idx"),
                   count = IntOf(item, "itemCount");
        const auto name = TextOf(*inner, "name");
        if (!idx || !type || !index || !count || !name) return false;
        // Items with an equal key add up: counts of 2 and 3 give 5.
        post->postRewardDic[PostReward{*idx, *name, *type, *index, 0}] += *count;
      }
      // The last item decides.
      post->isCanReceive = reward;
    }
    out.push_back(std::move(post));
  }
  return true;
}

// The callback runs only after a list was read whole, and an empty list counts as one. A failed
// request keeps the old postList; an unreadable answer leaves the posts read before the bad entry.
// A timeout skips the error checker.
void BackendPost::AsyncPostListGet(int postType, std::function<void()> cbAction) {
  IBackendSdk* sdk = Sdk();
  if (!sdk) return;
  sdk->GetPostList(postType, [this, cbAction = std::move(cbAction)](BackendAnswer answer) {
    if (!answer.success) {
      if (!answer.timedOut) BackendReturnObjectExtention::ErrorChecker(answer);
      return;
    }
    postList.clear();
    if (!ParsePostList(answer.json, postList)) {
      engine::Log::Warning("BackendPost: the post list could not be read past post {}", postList.size());
      return;
    }
    if (cbAction) cbAction();
  });
}

// Unlike AsyncPostListGet, this reports each outcome: the number of posts, or -1 for no SDK, a
// failed request, an empty list or an unreadable one. A failed or empty answer leaves postList as
// it was.
void BackendPost::PostListGet(int postType, std::function<void(int)> done) {
  IBackendSdk* sdk = Sdk();
  if (!sdk) {
    if (done) done(-1);
    return;
  }
  sdk->GetPostList(postType, [this, done = std::move(done)](BackendAnswer answer) {
    if (!answer.success) {
      if (!answer.timedOut) BackendReturnObjectExtention::ErrorChecker(answer);
      if (done) done(-1);
      return;
    }
    std::vector<std::shared_ptr<Post>> read;
    const bool whole = ParsePostList(answer.json, read);
    if (whole && read.empty()) {
      if (done) done(-1);
      return;
    }
    postList = std::move(read);
    if (done) done(whole ? static_cast<int>(postList.size()) : -1);
  });
}

// The post is matched by pointer, so one kept from before a refresh is refused, without a
// callback, even if its inDate is still listed.
void BackendPost::AsyncPostReceive(int postType, const std::shared_ptr<Post>& post, std::function<void()> cbAction) {
  if (!post || std::find(postList.begin(), postList.end(), post) == postList.end()) return;
  IBackendSdk* sdk = Sdk();
  if (!sdk) return;
  std::weak_ptr<Post> weak = post;
  sdk->ReceivePost(postType, post->inDate, [this, weak, cbAction = std::move(cbAction)](BackendAnswer answer) {
    if (!answer.success) {
      // A 404 gets its own message in place of the general error check. The post stays in
      // postList, and the callback does not run.
      if (answer.statusCode == "404") {
        ShowInvalidPost();
      } else if (!answer.timedOut) {
        BackendReturnObjectExtention::ErrorChecker(answer);
      }
      return;
    }
    // The list may have been refreshed while the claim was under way, so the post may be gone by
    // now. The grant below goes ahead either way.
    if (auto p = weak.lock()) std::erase(postList, p);
    const json body = json::parse(answer.json, nullptr, false);
    const auto items = body.is_object() ? body.find("postItems") : body.end();
    if (body.is_object() && items != body.end() && items->is_array() && !items->empty()) SavePostToLocal(items->dump());
    if (cbAction) cbAction();
  });
}

// Pays out the items of one claimed post. An item that cannot be read is skipped and the others
// still count.
void BackendPost::SavePostToLocal(const std::string& itemsJson) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UserDataSystem& user = root->UserData();
  ShopSystem& shop = root->ShopSystem();
  const Tables& tables = root->Tables();
  const json items = json::parse(itemsJson, nullptr, false);
  if (!items.is_array()) return;
  std::vector<Config::RewardInfo> effects;
  const int typePackage = Config::RewardTypeInt(Config::RewardType::Package);
  const int typeGrade = Config::RewardTypeInt(Config::RewardType::ManagerGrade);
  for (const json& item : items) {
    if (!item.is_object()) continue;
    const auto inner = item.find("item");
    if (inner == item.end() || !inner->is_object()) continue;
    const auto name = TextOf(*inner, "name");
    const auto type = IntOf(*inner, "reward_type"), index = IntOf(*inner, "reward_idx");
    const auto count = BigOf(item, "itemCount");
    if (!name || !type || !index || !count) continue;
    // Manager grades do not go through SetReward: they are gathered and handed to PlayRewardEffect
    // in one call after the loop.
    if (*type == typeGrade) {
      effects.emplace_back(*type, *index, *count);
      continue;
    }
    if (*type != typePackage) {
      user.SetReward(*type, *index, *count, true);
      continue;
    }
    // A package applies once, whatever its count.
    shop.ApplyPackage(*index, true, true);
    const Package_Data* packages = tables.GetTable<Package_Data>();
    const Package_DataData* row = packages ? packages->GetData(*index) : nullptr;
    if (!row) continue;
    std::vector<Config::RewardInfo> grant;
    // The three columns are matched by position, and a shorter one reads as 0: with three types
    // and two values, the third reward has the value 0.
    for (size_t i = 0; i < row->reward_type().size(); ++i) {
      const int value = i < row->reward_value().size() ? row->reward_value()[i] : 0;
      const int idx = i < row->reward_idx().size() ? row->reward_idx()[i] : 0;
      grant.emplace_back(row->reward_type()[i], idx, engine::BigInteger(value));
    }
    // Receiving package 1 or 2 adds the bonus when both count as bought. The test comes after
    // ApplyPackage, so it sees the state that call leaves.
    if ((*index == 1 || *index == 2) && shop.IsBuyPackage(1) && shop.IsBuyPackage(2))
      grant.emplace_back(Config::TypeCurrency, Config::IdCash, engine::BigInteger(DefineInt("starter_package_add_gem")));
    if (*index == 6 || *index == 7) {
      const Shop_DataData* shopRow = shop.GetShopDataByPackageIdx(*index);
      if (!shopRow) {
        // The backend has already removed the post: the rest of it is still granted.
        engine::Log::Warning("BackendPost: package {} has no shop row; its one-time-event rewards are skipped", *index);
        continue;
      }
      const Onetime_Event_Reward* rewards = tables.GetTable<Onetime_Event_Reward>();
      // The first row with the package's shop index opens its run of rewards.
      const Onetime_Event_RewardData* start = nullptr;
      if (rewards)
        for (const auto& r : rewards->DataList())
          if (r->shop_index() == shopRow->index()) {
            start = r.get();
            break;
          }
      if (start) {
        // Read once, before the rewards are paid, so one factor applies to the whole run.
        const engine::BigInteger academy = ProjectUtility::GetAcademyReward();
        for (const auto& r : rewards->DataList()) {
          // The level test must come before the break. With rows of levels 1 to 4 and shop indexes
          // 10, -1, -1 and 11, index 10 takes levels 1 to 3. For index 11, level 1 has to be
          // skipped here, or its 10 would end the walk before level 4 is reached.
          if (r->level() < start->level()) continue;
          if (r->shop_index() >= 0 && r->shop_index() != shopRow->index()) break;
          for (size_t i = 0; i < r->reward_type().size(); ++i) {
            const int t = r->reward_type()[i];
            const int idx = i < r->reward_index().size() ? r->reward_index()[i] : 0;
            engine::BigInteger value(i < r->reward_value().size() ? r->reward_value()[i] : 0);
            // Only money is scaled: a value of 5 with a factor of 200 pays 1000, while other
            // rewards keep the table's amount.
            if (t == Config::TypeCurrency && idx == Config::IdMoney) value = value * academy;
            grant.emplace_back(t, idx, std::move(value));
          }
        }
      }
    }
    for (const Config::RewardInfo& reward : grant) user.SetReward(reward.type, reward.idx, reward.value, true);
  }
  if (effects.empty()) return;
  const engine::Vector3 centre{static_cast<float>(engine::Screen::width() / 2),
                               static_cast<float>(engine::Screen::height() / 2), 0};
  ProjectUtility::PlayRewardEffect(centre, effects, {}, 0, true, false, nullptr);
}

// Does nothing before initialisation, not even the callback. After a readable answer the
// notification is set or cleared by whether posts remain; a failed or unreadable one leaves it
// unchanged and the callback unrun.
void KrBackEndProp::CheckPost(std::function<void()> cbAction) {
  if (!isInit_) return;
  BackendPost::Instance().AsyncPostListGet(BackendPost::Admin, [cbAction = std::move(cbAction)] {
    if (GameRoot* root = GameRoot::GetInstance())
      root->GameNotification().ChangeOnceNotification(GameNotificationSystem::NotificationCategory::HavePost,
                                                      !BackendPost::Instance().postList.empty(), -1);
    if (cbAction) cbAction();
  });
}

}  // namespace Kestrune
