/*
 * Sends web requests through a replaceable transport and brings the responses back to the main
 * thread. Send files the callback in a shared table under a fresh id and gives the transport the
 * id and the request. When the transport reports back, the response is posted to the main thread,
 * where the id is looked up again. An id no longer in the table was cancelled or belonged to an
 * engine now gone, and its response is dropped.
 */
#include "engine/platform/WebRequest.h"

#include <cctype>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Dispatcher.h"
#include "engine/platform/CurlTransport.h"

namespace engine {

namespace {

struct RequestsState {
  std::unordered_map<uint64_t, WebRequests::Callback> pending;
  // Counts on through CancelAll and a change of transport, so a late response to a cancelled
  // request can't match a newer one.
  uint64_t nextId = 1;
  std::shared_ptr<WebTransport> transport;
};

RequestsState& S() {
  static RequestsState state;
  return state;
}

// The requests sent while one engine ran. The engine's phase hook owns it, so when the engine is destroyed the
// callbacks of its unfinished requests are dropped with it (they may point into that engine's objects).
struct EngineRequests {
  Engine* engine = nullptr;
  std::vector<uint64_t> ids;
  ~EngineRequests() {
    for (uint64_t id : ids) S().pending.erase(id);
  }
};

void TieToRunningEngine(uint64_t id) {
  // Weak on purpose: the hook's lambda holds the lasting reference. A strong one here would keep
  // the callbacks alive after their engine.
  static std::weak_ptr<EngineRequests> current;
  Engine* engine = Engine::Current();
  // With no engine running the request is tied to nothing and stays pending until it is delivered
  // or cancelled.
  if (!engine) return;
  auto tie = current.lock();
  if (!tie || tie->engine != engine) {
    tie = std::make_shared<EngineRequests>();
    tie->engine = engine;
    engine->AddPhaseHook(Phase::Dispatch, [tie] {
      // Forget the requests already delivered, so the list stays short.
      std::erase_if(tie->ids, [](uint64_t id) { return S().pending.count(id) == 0; });
    });
    current = tie;
  }
  tie->ids.push_back(id);
}

WebTransport& Transport() {
  auto& s = S();
  if (!s.transport) s.transport = detail::MakeCurlTransport();
  return *s.transport;
}

// On the main thread: hand the response to its callback, unless the request was cancelled meanwhile.
void Deliver(uint64_t id, WebResponse response) {
  auto& pending = S().pending;
  auto it = pending.find(id);
  if (it == pending.end()) return;
  // Taken out of the table before the call, because the callback may send again or cancel
  // everything, and either can invalidate the iterator.
  WebRequests::Callback callback = std::move(it->second);
  pending.erase(it);
  if (callback) callback(response);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: std::tolower is undefined for the negative values a plain char can hold.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

const char* WebResultName(WebResult result) {
  switch (result) {
    case WebResult::Success: return "Success";
    case WebResult::ConnectionError: return "ConnectionError";
    case WebResult::ProtocolError: return "ProtocolError";
    case WebResult::DataProcessingError: return "DataProcessingError";
  }
  return "ConnectionError";
}

std::optional<std::string> WebResponse::GetHeader(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (EqualsIgnoreCase(key, name)) return value;
  return std::nullopt;
}

WebRequest WebRequest::Get(std::string url) {
  WebRequest r;
  r.url = std::move(url);
  return r;
}

WebRequest WebRequest::Head(std::string url) {
  WebRequest r;
  r.method = "HEAD";
  r.url = std::move(url);
  return r;
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
  WebRequest r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = std::move(body);
  if (!contentType.empty()) r.headers.emplace_back("Content-Type", std::move(contentType));
  return r;
}

void WebRequests::Send(WebRequest request, Callback onDone) {
  // Written as a negation so that NaN gets the default too, along with 0 and negative values.
  if (!(request.timeoutSeconds > 0)) request.timeoutSeconds = WebRequest::kDefaultTimeoutSeconds;
  auto& s = S();
  const uint64_t id = s.nextId++;
  s.pending.emplace(id, std::move(onDone));
  TieToRunningEngine(id);
  Transport().Start(id, request, [](uint64_t doneId, WebResponse response) {
    MainThreadDispatcher::Post(
        [doneId, response = std::move(response)]() mutable { Deliver(doneId, std::move(response)); });
  });
}

Task<WebResponse> WebRequests::SendAsync(WebRequest request) {
  Promise<WebResponse> promise;
  // If the request is dropped before delivery, this callback never runs and the task stays
  // pending; it does not fault.
  Send(std::move(request), [promise](const WebResponse& response) mutable { promise.Resolve(response); });
  return promise.GetTask();
}

size_t WebRequests::Pending() { return S().pending.size(); }

void WebRequests::CancelAll() {
  S().pending.clear();
  if (S().transport) S().transport->CancelAll();
}

void WebRequests::SetTransport(std::shared_ptr<WebTransport> transport) {
  // Must come before the swap, so that the outgoing transport is the one told to forget its
  // requests.
  CancelAll();
  S().transport = std::move(transport);
}

}  // namespace engine
