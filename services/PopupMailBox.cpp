/*
 * Builds the mailbox list from BackendPost's posts and carries a received post through to the
 * reward popup. PopupMailBox::Init clones a template row for each post and hands it the post;
 * ItemMail::Init fills in dates, text and reward cards. A press on the receive button asks
 * BackendPost for the post, and its callback hides the row, opens PopupMailReceive and refreshes
 * the mail notification. Both the row and that popup turn a post into cards through MailArticles
 * and FillMailCards, so they show the same rewards.
 */
#include "services/PopupMailBox.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/DateTime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "services/BackendPost.h"
#include "ui/GameNotificationSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemMail);
// postData is not listed because Init sets it at run time.
ENGINE_DEFINE_FIELDS(ItemMail) {
  fields.Add("date", &ItemMail::date)
      .Add("expire", &ItemMail::expire)
      .Add("content", &ItemMail::content)
      .Add("receiveBtn", &ItemMail::receiveBtn)
      .Add("itemArticles", &ItemMail::itemArticles);
}

ENGINE_REGISTER_COMPONENT(PopupMailBox);
ENGINE_DEFINE_FIELDS(PopupMailBox) {
  fields.Add("emptyRoot", &PopupMailBox::emptyRoot)
      .Add("listRoot", &PopupMailBox::listRoot)
      .Add("postItem", &PopupMailBox::postItem)
      .Add("listContent", &PopupMailBox::listContent);
}

ENGINE_REGISTER_COMPONENT(PopupMailReceive);
ENGINE_DEFINE_FIELDS(PopupMailReceive) { fields.Add("itemArticles", &PopupMailReceive::itemArticles); }

namespace {

// The backend writes dates as ISO texts, with or without milliseconds.
std::optional<engine::DateTime> ParseDate(const std::string& text) {
  // The patterns are tried in order and the first match wins: a text without milliseconds fails
  // the first and falls through to the second. A text that matches none gives nullopt, and the row
  // then leaves that label untouched.
  for (const char* pattern : {"yyyy-MM-dd'T'HH:mm:ss.fff'Z'", "yyyy-MM-dd'T'HH:mm:ss'Z'", "yyyy-MM-dd'T'HH:mm:ss",
                              "yyyy-MM-dd HH:mm:ss"})
    if (auto date = engine::DateTime::TryParseExact(text, pattern)) return date;
  return std::nullopt;
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->SetText(value);
}

}  // namespace

std::vector<MailArticle> MailArticles(const Post& post) {
  std::vector<MailArticle> articles;
  // Without a GameRoot the tables come from the static instance; with neither, packages add no
  // articles.
  const Tables* tables = GameRoot::GetInstance() ? &GameRoot::GetInstance()->Tables() : Tables::Instance();
  const Package_Data* packages = tables ? tables->GetTable<Package_Data>() : nullptr;
  const int typePackage = Config::RewardTypeInt(Config::RewardType::Package);
  for (const auto& [key, count] : post.postRewardDic) {
    if (key.reward_type == typePackage) {
      const Package_DataData* row = packages ? packages->GetData(key.reward_idx) : nullptr;
      // A package missing from the table adds nothing, and the post's other rewards still follow.
      if (!row) continue;
      // The type column sets how many articles a package gives. A shorter index or value column
      // reads as 0: with three types and two values, the third article has count 0.
      for (size_t i = 0; i < row->reward_type().size(); ++i)
        articles.push_back({row->reward_type()[i], i < row->reward_idx().size() ? row->reward_idx()[i] : 0, 0,
                            i < row->reward_value().size() ? row->reward_value()[i] : 0});
    } else if (key.reward_type == Config::TypeManager) {
      articles.push_back({key.reward_type, key.reward_idx, key.grade, count});
    } else {
      // The key's grade is kept for TypeManager alone; other plain rewards carry -1 instead.
      articles.push_back({key.reward_type, key.reward_idx, -1, count});
    }
  }
  return articles;
}

void FillMailCards(const std::vector<engine::Ref<ItemCardTotal>>& cards, const std::vector<MailArticle>& articles) {
  // The loop runs over the cards, not the articles: with four cards and two articles, cards 0 and
  // 1 are set and shown, 2 and 3 hidden. An empty card slot still uses up its position.
  for (size_t i = 0; i < cards.size(); ++i) {
    ItemCardTotal* card = cards[i].Get();
    if (!card) continue;
    const bool shown = i < articles.size();
    if (shown) card->Set(articles[i].type, articles[i].idx, engine::BigInteger(articles[i].count));
    card->gameObject()->SetActive(shown);
  }
}

// ---- Row

void ItemMail::Awake() {
  // The listener holds a Ref and looks the row up at each press, so it does nothing once Get gives
  // null.
  engine::Ref<ItemMail> self(this);
  if (engine::Button* button = receiveBtn.Get())
    button->onClick().AddListener([self] {
      if (ItemMail* row = self.Get()) row->OnClickReceive();
    });
}

void ItemMail::Init(const std::shared_ptr<Post>& post) {
  // Stored before the null check, so a null post also drops the previous one and OnClickReceive
  // then returns early.
  postData = post;
  if (!post) return;
  if (engine::Button* button = receiveBtn.Get()) button->SetInteractable(post->isCanReceive);
  if (const auto sent = ParseDate(post->sentDate))
    SetText(date, fmt::format("{:04}-{:02}-{:02}", sent->Year(), sent->Month(), sent->Day()));
  if (const auto until = ParseDate(post->expirationDate)) {
    const double left = (*until - TimeSystem::GetCurTime()).TotalSeconds();
    // The clamp keeps the cast within int: 90.7 seconds left become 90, and a post already past
    // its expiry shows 0.
    const int seconds = static_cast<int>(std::clamp(left, 0.0, static_cast<double>(INT32_MAX)));
    SetText(expire, LocalizeExtension::GetFormat(Config::Localize(), "str_expire_post",
                                                 ProjectUtility::GetTimeStringFormattingShort(seconds, true, true)));
  }
  SetText(content, post->content);
  FillMailCards(itemArticles, MailArticles(*post));
}

void ItemMail::OnClickReceive() {
  if (!postData || !postData->isCanReceive) return;
  engine::Ref<ItemMail> self(this);
  std::shared_ptr<Post> post = postData;
  // The answer may come after the mailbox has closed. The captured shared_ptr keeps the post alive
  // for the popup, while the row is looked up again and skipped if gone.
  BackendPost::Instance().AsyncPostReceive(BackendPost::Admin, post, [self, post] {
    GameRoot* root = GameRoot::GetInstance();
    if (ItemMail* row = self.Get()) {
      if (engine::Button* button = row->receiveBtn.Get()) button->SetInteractable(false);
      row->gameObject()->SetActive(false);
    }
    if (root) {
      root->UISystem().OpenUI<PopupMailReceive>([post](PopupMailReceive* popup) {
        if (popup) popup->Init(*post);
      },
                                                [self] {
                                                  if (ItemMail* row = self.Get()) row->postData.reset();
                                                });
      // The notification depends on whether BackendPost still holds any post when the answer
      // arrives.
      root->GameNotification().ChangeOnceNotification(GameNotificationSystem::NotificationCategory::HavePost,
                                                      !BackendPost::Instance().postList.empty(), -1);
    }
  });
}

// ---- Mailbox

void PopupMailBox::Clear() {
  for (const auto& row : postList)
    if (ItemMail* item = row.Get()) engine::Destroy(item->gameObject());
  // Emptying the list matters beyond releasing the rows: Init uses its size as the position of the
  // next row.
  postList.clear();
}

void PopupMailBox::Init() {
  Clear();
  const auto& posts = BackendPost::Instance().postList;
  const bool any = !posts.empty();
  if (engine::GameObject* empty = emptyRoot.Get()) empty->SetActive(!any);
  if (engine::GameObject* list = listRoot.Get()) list->SetActive(any);
  ItemMail* original = postItem.Get();
  if (!any || !original) return;
  // Without a list content object the rows go beside the template, under its own parent.
  engine::Transform* parent = listContent ? listContent->transform() : original->transform()->parent();
  // Rows stack down from the top of the list, a row's height and a gap apart.
  const auto* shape = dynamic_cast<const engine::RectTransform*>(original->transform());
  const engine::Vector2 first = shape ? shape->anchoredPosition() : engine::Vector2{0, 0};
  // With no RectTransform the height counts as 200, so the step is 216 and the third row sits 432
  // below the first.
  const float step = (shape ? shape->sizeDelta().y : 200.0f) + 16.0f;
  for (const auto& post : posts) {
    engine::GameObject* copy = engine::Instantiate(original->gameObject(), parent);
    if (auto* placed = dynamic_cast<engine::RectTransform*>(copy->transform()))
      placed->SetAnchoredPosition({first.x, first.y - step * static_cast<float>(postList.size())});
    // The copy takes over the template's hidden state, so it has to be switched on.
    copy->SetActive(true);
    ItemMail* row = copy->GetComponent<ItemMail>();
    // A copy without an ItemMail is not counted, so the next row takes the same position.
    if (!row) continue;
    row->Init(post);
    postList.emplace_back(row);
  }
}

void PopupMailBox::OnDestroy() {
  Clear();
  UIBase::OnDestroy();
}

// ---- Received rewards

void PopupMailReceive::Init(const Post& post) { FillMailCards(itemArticles, MailArticles(post)); }

}  // namespace Kestrune
