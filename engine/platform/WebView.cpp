#include "engine/platform/WebView.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(WebView);

void WebView::LoadURL(const std::string& url) {
  // A new page drops the pages ahead of the current one, as a browser's history does.
  history_.resize(static_cast<size_t>(current_ + 1));
  history_.push_back(url);
  current_ = static_cast<int>(history_.size()) - 1;
}

void WebView::GoBack() {
  if (CanGoBack()) --current_;
}

void WebView::GoForward() {
  if (CanGoForward()) ++current_;
}

std::string WebView::url() const { return current_ >= 0 ? history_[static_cast<size_t>(current_)] : std::string(); }

}  // namespace engine
