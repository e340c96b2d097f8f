#pragma once

// A small blocking WebSocket client over a plain loopback socket, for driving the real server in-process.
// Every read and write has a time limit, so a server fault fails the test instead of hanging it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kr_test {

class WsTestClient {
 public:
  struct Frame {
    int opcode = 0;  // 1 text, 2 binary, 8 close, 9 ping, 10 pong
    std::string payload;
    int closeCode() const {
      return payload.size() >= 2 ? (static_cast<unsigned char>(payload[0]) << 8) | static_cast<unsigned char>(payload[1])
                                 : 0;
    }
  };

  WsTestClient() = default;
  ~WsTestClient() { Close(); }
  WsTestClient(const WsTestClient&) = delete;
  WsTestClient& operator=(const WsTestClient&) = delete;

  // Opens the TCP connection only.
  bool ConnectTcp(int port, int timeoutMs = 5000) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }

  // Sends an upgrade request and returns the HTTP status of the answer (101 when it became a WebSocket), or
  // -1 when none came.
  int Upgrade(int port, const std::string& path = "/cmd", const std::string& extraHeaders = "",
              const std::string& host = "") {
    if (fd_ < 0 && !ConnectTcp(port)) return -1;
    const std::string hostHeader = host.empty() ? "127.0.0.1:" + std::to_string(port) : host;
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + hostHeader +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
                                extraHeaders + "\r\n";
    return Request(request);
  }

  // Sends raw HTTP and returns the status of the answer, or -1 when none came.
  int Request(const std::string& request) {
    if (!SendAll(request)) return -1;
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos) {
      char c;
      if (::recv(fd_, &c, 1, 0) != 1) return -1;
      head += c;
    }
    lastResponse = head;
    if (head.rfind("HTTP/1.1 ", 0) != 0) return -1;
    return std::stoi(head.substr(9, 3));
  }

  bool SendRaw(const std::string& bytes) { return SendAll(bytes); }

  // One masked frame, as clients must send.
  bool SendFrame(int opcode, const std::string& payload) {
    std::string frame;
    frame += static_cast<char>(0x80 | opcode);
    const uint64_t n = payload.size();
    if (n < 126) {
      frame += static_cast<char>(0x80 | n);
    } else if (n < 65536) {
      frame += static_cast<char>(0x80 | 126);
      frame += static_cast<char>(n >> 8);
      frame += static_cast<char>(n & 0xff);
    } else {
      frame += static_cast<char>(0x80 | 127);
      for (int i = 7; i >= 0; --i) frame += static_cast<char>((n >> (8 * i)) & 0xff);
    }
    const unsigned char mask[4] = {0x12, 0x34, 0x56, 0x78};
    frame.append(reinterpret_cast<const char*>(mask), 4);
    for (size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    return SendAll(frame);
  }
  bool SendText(const std::string& text) { return SendFrame(1, text); }
  bool SendClose(int code, const std::string& reason = "") {
    std::string payload;
    payload += static_cast<char>(code >> 8);
    payload += static_cast<char>(code & 0xff);
    return SendFrame(8, payload + reason);
  }

  // True when bytes (or the end of the stream) are waiting.
  bool Readable(int timeoutMs = 0) const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
  }

  // The next whole frame; none when the stream ended or the time limit passed.
  std::optional<Frame> ReadFrame() {
    unsigned char h[2];
    if (!RecvAll(h, 2)) return std::nullopt;
    Frame f;
    f.opcode = h[0] & 0x0f;
    uint64_t n = h[1] & 0x7f;
    if (n == 126) {
      unsigned char e[2];
      if (!RecvAll(e, 2)) return std::nullopt;
      n = (uint64_t{e[0]} << 8) | e[1];
    } else if (n == 127) {
      unsigned char e[8];
      if (!RecvAll(e, 8)) return std::nullopt;
      n = 0;
      for (unsigned char b : e) n = (n << 8) | b;
    }
    if (h[1] & 0x80) return std::nullopt;  // a server never masks
    f.payload.resize(n);
    if (n > 0 && !RecvAll(reinterpret_cast<unsigned char*>(f.payload.data()), n)) return std::nullopt;
    return f;
  }

  // True when the server closed the TCP connection within the time limit.
  bool WaitForEnd(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
      if (!Readable(20)) continue;
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return true;
    }
    return false;
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  std::string lastResponse;

 private:
  bool SendAll(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  bool RecvAll(unsigned char* out, uint64_t n) {
    uint64_t got = 0;
    while (got < n) {
      const ssize_t r = ::recv(fd_, out + got, n - got, 0);
      if (r <= 0) return false;
      got += static_cast<uint64_t>(r);
    }
    return true;
  }

  int fd_ = -1;
};

}  // namespace kr_test
