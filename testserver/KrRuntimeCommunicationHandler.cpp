#include "testserver/KrRuntimeCommunicationHandler.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "testserver/KrCommandHandler.h"
#include "testserver/KrGameStats.h"
#include "testserver/KrResponseQueue.h"
#include "testserver/KrRunner.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(KrRuntimeCommunicationHandler);

KrRuntimeCommunicationHandler::KrRuntimeCommunicationHandler() = default;

KrRuntimeCommunicationHandler::~KrRuntimeCommunicationHandler() { Shutdown(); }

void KrRuntimeCommunicationHandler::Start() {
  if (!enabled) return;
  try {
    StartServer();
  } catch (const std::exception& e) {
    engine::Log::Error("The test server could not start: {}", e.what());
    startFailed_ = true;
    Shutdown();
  }
}

void KrRuntimeCommunicationHandler::StartServer() {
  KrRunner* runner = KrRunner::Instance();
  if (!runner) throw std::runtime_error("there is no KrRunner to run its commands");
  responseQueue_ = runner->responseQueue();
  gameStats_ = runner->gameStats();

  commandHandler = std::make_unique<KrCommandHandler>(*responseQueue_, *gameStats_);
  commandHandler->SendMessageStream().Connect([this](const KrCommandHandlerSendMessageArgs& args) {
    if (Server) Server->Send(args.SocketID, args.Data);
  });
  Server = std::make_unique<KrAutomationWebSocketServer>(host, port, path, access);
  // The server publishes on the main thread already.
  Server->OnMessageStream.Connect([this](const KrAutomationWebSocketBehaviourMessageArgs& record) {
    if (commandHandler) commandHandler->OnMessage(record.ID, record.Args.Data);
  });
  Server->Listen();
  if (!portFile.empty()) KrWriteFileAtomically(portFile, std::to_string(Server->boundPort()) + "\n");
}

void KrRuntimeCommunicationHandler::OnApplicationQuit() {
  if (Server && Server->IsAlive()) Server->Stop();
}

void KrRuntimeCommunicationHandler::OnDestroy() { Shutdown(); }

void KrRuntimeCommunicationHandler::Shutdown() {
  // The server first: once its thread is joined nothing new arrives; then the dispatcher, which drops what it
  // queued.
  Server.reset();
  commandHandler.reset();
}

void KrWriteFileAtomically(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp." + std::to_string(::getpid());
  auto fail = [&](const char* step) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return std::runtime_error("cannot write " + path + " (" + step + "): " + std::strerror(error));
  };
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw fail("open");
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      throw fail("write");
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    throw fail("flush");
  }
  if (::close(fd) != 0) throw fail("close");
  if (std::rename(temporary.c_str(), path.c_str()) != 0) throw fail("rename");
}

}  // namespace Kestrune
