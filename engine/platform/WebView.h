#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// A web page shown over the game, on the scene object it is made on. This build has no embedded browser: the
// view records what it was asked (the addresses, margins, visibility) and keeps a history of the addresses
// loaded, so a caller's road can be followed and tested. Page messages reach the callback given to Init.
class WebView : public Behaviour {
  ENGINE_TYPE(WebView, Behaviour)

 public:
  struct Margins {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Margins&) const = default;
  };

  void Init(std::function<void(const std::string&)> onMessage) { onMessage_ = std::move(onMessage); }
  void LoadURL(const std::string& url);
  // Margins in screen pixels from the screen's edges.
  void SetMargins(int left, int top, int right, int bottom) { margins_ = {left, top, right, bottom}; }
  void SetVisibility(bool visible) { visible_ = visible; }
  bool CanGoBack() const { return current_ > 0; }
  bool CanGoForward() const { return current_ + 1 < static_cast<int>(history_.size()); }
  void GoBack();
  void GoForward();

  const Margins& margins() const { return margins_; }
  bool visible() const { return visible_; }
  // The address shown now; empty before the first load.
  std::string url() const;
  const std::vector<std::string>& history() const { return history_; }
  // What the page sends to the game (as a page's script would).
  void ReceiveMessage(const std::string& message) {
    if (onMessage_) onMessage_(message);
  }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  std::function<void(const std::string&)> onMessage_;
  Margins margins_;
  bool visible_ = false;
  std::vector<std::string> history_;
  int current_ = -1;
};

}  // namespace engine
