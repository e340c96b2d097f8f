#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderSystem.h"
#include "engine/routine/Routine.h"
#include "testserver/IKrCommandHandler.h"
#include "testserver/KrCommand.h"
#include "testserver/KrCommandParams.h"

namespace Kestrune {

class KrGetPNGScreenshotParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "getPNGScreenshot";
  KrGetPNGScreenshotParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
};

// The Base64 text (standard alphabet, padded) of a PNG of the whole screen as last drawn, 8-bit red, green and
// blue; throws when no renderer is attached or the frame cannot be read or encoded.
std::string KrEncodeScreenPng();

// A command whose picture is taken at the end of its frame, after rendering, and sent as a second reply with
// the same messageId outside the reply queue.
template <class TParams, class TResult>
class KrBaseScreenshotCommand : public KrCommand<TParams, TResult> {
 public:
  KrBaseScreenshotCommand(IKrCommandHandler& handler, std::shared_ptr<TParams> params, std::string socketID)
      : KrCommand<TParams, TResult>(std::move(params)), Handler(&handler), socket(std::move(socketID)) {}

  IKrCommandHandler* Handler;  // the dispatcher outlives the commands it created
  std::string socket;

  // The routine (not started) that sends the picture at the end of the frame; it holds the command until then.
  static engine::Routine SendPNGScreenshotCoroutine(std::shared_ptr<KrBaseScreenshotCommand> self) {
    co_await engine::WaitForEndOfFrame();
    // A renderer that draws only when asked draws this frame now; one that draws every frame just has.
    if (engine::RenderSystem* renderer = engine::RenderSystem::Current(); renderer && !renderer->drawsEveryFrame())
      renderer->RenderNow();
    const std::string reply = self->ExecuteAndSerialize([] { return getPNGScreenshot(); });
    self->Handler->Send(self->socket, reply);
  }
  static std::string getPNGScreenshot() { return KrEncodeScreenPng(); }
};

// "getPNGScreenshot": "Ok" at once, then the picture. Its data always travels compressed, even for a screen
// small enough to go plain, so drivers read one form.
class KrGetScreenshotPNGCommand : public KrBaseScreenshotCommand<KrGetPNGScreenshotParams, std::string> {
 public:
  using KrBaseScreenshotCommand::KrBaseScreenshotCommand;

 protected:
  std::string Execute() override;
  bool AlwaysCompressData() const override { return true; }
};

}  // namespace Kestrune
