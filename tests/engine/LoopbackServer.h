/*
 * Listens on a loopback port picked by the system and answers HTTP requests from a thread of its
 * own, one connection after another. Run waits for a connection and hands it to Serve, which reads
 * the request, records it and sends a reply chosen by the path. Tests set replies and read the
 * recorded requests from their own thread, so both go through one mutex. The destructor stops and
 * joins the thread before it closes the descriptors the thread uses.
 */
#pragma once

// A loopback HTTP server for the tests of real web requests (the engine's transport, the services' posts).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

// Returns a listening descriptor that the caller must close, and writes its port to the argument.
// On failure it returns -1 and leaves the port as it was.
inline int ListenOnLoopback(uint16_t& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, so tests running side by side do not collide.
  addr.sin_port = 0;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 16) != 0) {
    close(fd);
    return -1;
  }
  socklen_t len = sizeof(addr);
  // Reads the address back, since the chosen port is known only after bind.
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// A port on 127.0.0.1 where nothing listens: bound once, then closed.
inline uint16_t ClosedPort() {
  uint16_t port = 0;
  int fd = ListenOnLoopback(port);
  close(fd);
  return port;
}

// A tiny HTTP/1.1 server on 127.0.0.1 for the transport's real paths. Each connection gets one answer and is
// closed; "/silent" is accepted and never answered; a path given SetReply answers 200 with that body.
class LoopbackServer {
 public:
  struct Seen {
    std::string method, path, headers, body;
  };

  LoopbackServer() {
    // Listening starts before the thread does, so Url is usable once the constructor returns;
    // early connections wait in the backlog.
    fd_ = ListenOnLoopback(port_);
    thread_ = std::thread([this] { Run(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    // The thread uses the listening descriptor and the silent list without a lock, so it must have
    // ended before either is closed.
    thread_.join();
    for (int c : silent_) close(c);
    close(fd_);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Returns a copy, so the caller can walk it while the thread records more.
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  void SetReply(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(body);
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The short wait bounds how long the destructor waits for an idle thread to notice the stop
      // flag.
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      Serve(c);
    }
  }

  void Serve(int c) {
    std::string data;
    char buf[4096];
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    while (true) {
      pollfd p{c, POLLIN, 0};
      // A client that goes quiet for two seconds ends the read, and what has arrived by then is
      // handled as the request.
      if (poll(&p, 1, 2000) <= 0) break;
      ssize_t n = recv(c, buf, sizeof(buf), 0);
      if (n <= 0) break;
      data.append(buf, static_cast<size_t>(n));
      if (headerEnd == std::string::npos) {
        // Searches the gathered data and not the last piece, so a blank line split between two
        // reads is found.
        headerEnd = data.find("\r\n\r\n");
        if (headerEnd != std::string::npos) {
          auto cl = data.find("Content-Length: ");
          if (cl != std::string::npos && cl < headerEnd) contentLength = std::stoul(data.substr(cl + 16));
        }
      }
      // The request is whole once the headers, the four bytes of the blank line and the announced
      // body are there.
      if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
    }
    Seen s;
    auto sp1 = data.find(' ');
    auto sp2 = data.find(' ', sp1 + 1);
    s.method = data.substr(0, sp1);
    // For "GET /hello HTTP/1.1" the spaces are at 3 and 10, so this takes six characters from 4:
    // "/hello".
    s.path = data.substr(sp1 + 1, sp2 - sp1 - 1);
    if (headerEnd != std::string::npos) {
      s.headers = data.substr(0, headerEnd);
      s.body = data.substr(headerEnd + 4);
    }
    std::string response;
    std::optional<std::string> custom;
    {
      std::lock_guard lock(mutex_);
      // Recorded before the reply goes out, so a client that has its answer finds its request in
      // seen().
      seen_.push_back(s);
      if (auto it = replies_.find(s.path); it != replies_.end()) custom = it->second;
    }
    if (custom) {
      response = Reply("200 OK", "Content-Type: application/json\r\n", *custom, s.method);
    } else if (s.path == "/silent") {
      // Kept open so the client sees neither data nor a close and has to run into its own
      // time-out.
      silent_.push_back(c);
      return;
    } else if (s.path == "/hello") {
      response = Reply("200 OK", "X-Test: yes\r\nDate: Fri, 18 Dec 2026 08:32:08 GMT\r\n", "hello world", s.method);
    } else if (s.path == "/echo") {
      response = Reply("200 OK", "", s.method + ":" + s.body, s.method);
    } else if (s.path == "/broken-gzip") {
      response = Reply("200 OK", "Content-Encoding: gzip\r\n", "this is not gzip at all", s.method);
    } else if (s.path == "/moved") {
      response = Reply("302 Found", "Location: /hello\r\n", "", s.method);
    } else {
      response = Reply("404 Not Found", "", "no such page", s.method);
    }
    // The flag turns a write to a client that has hung up into an error instead of a SIGPIPE that
    // would end the test process.
    send(c, response.data(), response.size(), MSG_NOSIGNAL);
    close(c);
  }

  static std::string Reply(const std::string& status, const std::string& headers, const std::string& body,
                           const std::string& method) {
    std::string r = "HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n" + headers + "\r\n";
    // A HEAD reply announces the length of the body but must not carry it.
    if (method != "HEAD") r += body;
    return r;
  }

  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  // Guards the recorded requests and the set replies.
  std::mutex mutex_;
  std::vector<Seen> seen_;
  std::map<std::string, std::string> replies_;
  std::vector<int> silent_;
};

}  // namespace loopback
