#include "engine/platform/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace engine::detail {

namespace {

using Done = std::function<void(uint64_t, WebResponse)>;

struct Job {
  uint64_t id = 0;
  WebRequest request;
  Done done;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  WebResponse response;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* job = static_cast<Job*>(user);
  job->response.body.append(data, size * count);
  return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* job = static_cast<Job*>(user);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.substr(0, 5) == "HTTP/") {
    job->response.headers.clear();  // a new response (after a redirect or a 100 Continue)
    return size * count;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return size * count;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  job->response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  return size * count;
}

bool IsDataProcessing(CURLcode code) {
  switch (code) {
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_OUT_OF_MEMORY: return true;
    default: return false;
  }
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

class CurlTransport final : public WebTransport {
 public:
  CurlTransport() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
  }

  ~CurlTransport() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    curl_multi_wakeup(multi_);
    if (thread_.joinable()) thread_.join();
    curl_multi_cleanup(multi_);
  }

  void Start(uint64_t id, const WebRequest& request, Done done) override {
    auto job = std::make_unique<Job>();
    job->id = id;
    job->request = request;
    job->done = std::move(done);
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(job));
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    curl_multi_wakeup(multi_);
  }

  void CancelAll() override {
    {
      std::lock_guard lock(mutex_);
      incoming_.clear();
      ++cancels_;
    }
    curl_multi_wakeup(multi_);
  }

 private:
  // Sets up the easy handle; false (with the response filled in) when the request cannot be made.
  static bool Prepare(Job& job) {
    const WebRequest& r = job.request;
    if (r.method != "GET" && r.method != "HEAD" && r.method != "POST") {
      job.response.error = "unsupported method " + r.method;
      return false;
    }
    for (const auto& [name, value] : r.headers) {
      if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
        job.response.error = "invalid request header";
        return false;
      }
    }
    CURL* h = curl_easy_init();
    if (!h) {
      job.response.error = "cannot start a request";
      return false;
    }
    job.easy = h;
    const double seconds = r.timeoutSeconds > 0 ? r.timeoutSeconds : WebRequest::kDefaultTimeoutSeconds;
    const long timeoutMs = std::max(1L, static_cast<long>(std::lround(std::min(seconds, 86400.0) * 1000)));
    curl_easy_setopt(h, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    const char* protocols = r.httpsOnly ? "https" : "http,https";
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, job.errorBuffer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &job);
    if (r.method == "HEAD") {
      curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (r.method == "POST") {
      curl_easy_setopt(h, CURLOPT_POST, 1L);
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, job.request.body.data());
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.request.body.size()));
    } else {
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& [name, value] : r.headers) {
      std::string line = name + ": " + value;
      job.headers = curl_slist_append(job.headers, line.c_str());
    }
    if (job.headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, job.headers);
    return true;
  }

  static void Release(Job& job) {
    if (job.easy) curl_easy_cleanup(job.easy);
    if (job.headers) curl_slist_free_all(job.headers);
    job.easy = nullptr;
    job.headers = nullptr;
  }

  static void Finish(Job& job, CURLcode code) {
    WebResponse& response = job.response;
    long status = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    if (code == CURLE_OK) {
      response.result = status >= 400 ? WebResult::ProtocolError : WebResult::Success;
      if (status >= 400) response.error = "HTTP " + std::to_string(status);
    } else {
      response.result = IsDataProcessing(code) ? WebResult::DataProcessingError : WebResult::ConnectionError;
      response.error = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(code);
    }
  }

  void Run() {
    std::unordered_map<CURL*, std::unique_ptr<Job>> active;
    uint64_t seenCancels = 0;
    for (;;) {
      std::deque<std::unique_ptr<Job>> batch;
      uint64_t cancels = 0;
      {
        std::lock_guard lock(mutex_);
        if (stop_) break;
        batch.swap(incoming_);
        cancels = cancels_;
      }
      if (cancels != seenCancels) {
        seenCancels = cancels;
        for (auto& [easy, job] : active) {
          curl_multi_remove_handle(multi_, easy);
          Release(*job);
        }
        active.clear();
      }
      for (auto& job : batch) {
        if (!Prepare(*job)) {
          Release(*job);
          job->response.result = WebResult::ConnectionError;
          job->done(job->id, std::move(job->response));
          continue;
        }
        curl_multi_add_handle(multi_, job->easy);
        CURL* easy = job->easy;
        active.emplace(easy, std::move(job));
      }
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;
        auto it = active.find(easy);
        if (it == active.end()) continue;
        std::unique_ptr<Job> job = std::move(it->second);
        active.erase(it);
        Finish(*job, code);
        curl_multi_remove_handle(multi_, easy);
        Release(*job);
        job->done(job->id, std::move(job->response));
      }
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, job] : active) {
      curl_multi_remove_handle(multi_, easy);
      Release(*job);
    }
  }

  std::mutex mutex_;
  std::deque<std::unique_ptr<Job>> incoming_;
  uint64_t cancels_ = 0;
  bool stop_ = false;
  CURLM* multi_ = nullptr;
  std::thread thread_;
};

}  // namespace

std::shared_ptr<WebTransport> MakeCurlTransport() { return std::make_shared<CurlTransport>(); }

}  // namespace engine::detail
