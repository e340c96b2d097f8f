#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/platform/WebRequest.h"

namespace engine {

// A transport for tests: answers each request at once with the response set for its URL (a connection error
// when none is set) and keeps every request it was given. Install it with WebRequests::SetTransport; the
// answers still reach their callbacks on the main thread in the next frame, as real ones do.
class FakeWebTransport final : public WebTransport {
 public:
  void SetResponse(const std::string& url, WebResponse response) { responses_[url] = std::move(response); }
  const std::vector<WebRequest>& requests() const { return requests_; }

  void Start(uint64_t id, const WebRequest& request, std::function<void(uint64_t, WebResponse)> done) override {
    requests_.push_back(request);
    auto it = responses_.find(request.url);
    if (it != responses_.end()) {
      done(id, it->second);
      return;
    }
    WebResponse refused;
    refused.result = WebResult::ConnectionError;
    refused.error = "no answer set for " + request.url;
    done(id, refused);
  }

 private:
  std::map<std::string, WebResponse> responses_;
  std::vector<WebRequest> requests_;
};

}  // namespace engine
