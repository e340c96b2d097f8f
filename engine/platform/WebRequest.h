#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/reactive/MainThreadTask.h"

namespace engine {

enum class WebResult {
  Success,              // a response with a status below 400
  ConnectionError,      // no response: refused, unreachable, name not found, TLS failure, time-out, bad request
  ProtocolError,        // a response with a status of 400 or more
  DataProcessingError,  // a response whose body could not be taken in (e.g. a broken compressed body)
};

const char* WebResultName(WebResult result);

using WebHeaders = std::vector<std::pair<std::string, std::string>>;

struct WebResponse {
  WebResult result = WebResult::ConnectionError;
  long status = 0;     // the HTTP status, 0 when no response arrived
  WebHeaders headers;  // in the order received (of the last response, after redirects)
  std::string body;
  std::string error;   // why it did not succeed; empty on success

  bool Succeeded() const { return result == WebResult::Success; }
  // The first header of that name, compared without case.
  std::optional<std::string> GetHeader(std::string_view name) const;
};

struct WebRequest {
  static constexpr double kDefaultTimeoutSeconds = 10.0;

  std::string method = "GET";  // GET, HEAD or POST
  std::string url;             // http or https only
  WebHeaders headers;
  std::string body;            // sent with POST
  // The whole request, connecting included, must finish within this; a value that is not above 0 means the
  // default. There is no request without a time-out.
  double timeoutSeconds = kDefaultTimeoutSeconds;
  // Refuse anything but https, redirects included (a redirect to http fails the request). Certificates are
  // always checked.
  bool httpsOnly = false;

  static WebRequest Get(std::string url);
  static WebRequest Head(std::string url);
  static WebRequest Post(std::string url, std::string body, std::string contentType);
};

// What carries requests out. The default is libcurl on one worker thread; tests install a fake. `done` may be
// called on any thread, once per request.
class WebTransport {
 public:
  virtual ~WebTransport() = default;
  virtual void Start(uint64_t id, const WebRequest& request, std::function<void(uint64_t id, WebResponse)> done) = 0;
  // Forget every request in flight; their `done` need not be called.
  virtual void CancelAll() {}
};

// Web requests that never block a frame: Send returns at once, the request runs on the transport's worker, and
// the callback runs on the main thread, in the dispatch phase of a later Engine::Step. A request sent while an
// engine runs belongs to it: when that engine is destroyed first, the callback is dropped, never called. Call
// these on the main thread.
class WebRequests {
 public:
  using Callback = std::function<void(const WebResponse&)>;

  static void Send(WebRequest request, Callback onDone);
  static Task<WebResponse> SendAsync(WebRequest request);
  // Requests sent and not yet delivered.
  static size_t Pending();
  // Drops every pending request: no callback of theirs runs (for shutdown and between tests).
  static void CancelAll();
  // Null puts libcurl back.
  static void SetTransport(std::shared_ptr<WebTransport> transport);
};

}  // namespace engine
