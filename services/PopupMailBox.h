#pragma once

#include <memory>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;
struct Post;

// One reward a card shows: a package shows its contents, one article each.
struct MailArticle {
  int type = 0;
  int idx = 0;
  int grade = 0;
  int count = 0;
};
// The articles of a post, in the order its rewards were read.
std::vector<MailArticle> MailArticles(const Post& post);
// Fills the cards by position; cards past the articles are hidden.
void FillMailCards(const std::vector<engine::Ref<ItemCardTotal>>& cards, const std::vector<MailArticle>& articles);

// One row of the mailbox: the sent date, the time left, the content, the rewards and the receive button.
class ItemMail : public engine::Behaviour {
  ENGINE_TYPE(ItemMail, engine::Behaviour)
  ENGINE_FIELDS(ItemMail)

 public:
  engine::Ref<engine::Text> date;
  engine::Ref<engine::Text> expire;
  engine::Ref<engine::Text> content;
  engine::Ref<engine::Button> receiveBtn;
  std::vector<engine::Ref<ItemCardTotal>> itemArticles;
  std::shared_ptr<Post> postData;

  void Init(const std::shared_ptr<Post>& post);
  void OnClickReceive();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
};

// The mailbox: the posts as last fetched, one row each, or the empty block.
class PopupMailBox : public UIBase {
  ENGINE_TYPE(PopupMailBox, UIBase)
  ENGINE_FIELDS(PopupMailBox)

 public:
  KR_UI_PATH(PopupMailBox);

  engine::Ref<engine::GameObject> emptyRoot;
  engine::Ref<engine::GameObject> listRoot;
  // The row the others are made from (kept hidden), and where they go.
  engine::Ref<ItemMail> postItem;
  engine::Ref<engine::GameObject> listContent;
  std::vector<engine::Ref<ItemMail>> postList;

  void Init();
  void Clear();

 protected:
  void OnDestroy() override;
};

// The rewards of a received post, one card each.
class PopupMailReceive : public UIBase {
  ENGINE_TYPE(PopupMailReceive, UIBase)
  ENGINE_FIELDS(PopupMailReceive)

 public:
  KR_UI_PATH(PopupMailReceive);

  std::vector<engine::Ref<ItemCardTotal>> itemArticles;
  void Init(const Post& post);
};

}  // namespace Kestrune
