#pragma once

#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestrune {

// One reward of a post; posts add up the counts of equal keys.
struct PostReward {
  int idx = 0;
  std::string name;
  int reward_type = 0;
  int reward_idx = 0;
  int grade = 0;
  auto operator<=>(const PostReward&) const = default;
};

// One administrator post of the mailbox.
struct Post {
  bool isCanReceive = false;
  std::string title, content, inDate, expirationDate, sentDate;
  std::map<PostReward, int> postRewardDic;
  // The text form for the log.
  std::string ToString() const;
};

// The player's mailbox at the backend: the list of administrator posts, and receiving one post, whose rewards
// are then granted. Answers come through the backend facade's poll; failures show the backend's messages.
class BackendPost {
 public:
  enum PostType { Admin = 0, User = 1, Rank = 2, Coupon = 3 };
  // The only chart whose items are rewards.
  static constexpr const char* kRewardChart = "선물함";

  static BackendPost& Instance();

  // Refreshes the list; `cbAction` after a successful refresh.
  void AsyncPostListGet(int postType, std::function<void()> cbAction);
  // The same, answering the number of posts, or -1 for a failure or an empty mailbox (the list is then kept).
  void PostListGet(int postType, std::function<void(int)> done);
  // Receives a post of the list (that very post); `cbAction` after success.
  void AsyncPostReceive(int postType, const std::shared_ptr<Post>& post, std::function<void()> cbAction);
  // Grants the items of a receive answer ("postItems", as JSON text).
  static void SavePostToLocal(const std::string& itemsJson);

  // Reads a list answer into `out`, in order; false when an entry could not be read (the posts before it are
  // in `out`).
  static bool ParsePostList(const std::string& json, std::vector<std::shared_ptr<Post>>& out);

  std::vector<std::shared_ptr<Post>> postList;
};

}  // namespace Kestrune
