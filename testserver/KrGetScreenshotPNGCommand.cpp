/*
 * Answers a screenshot request in two steps: Execute starts a coroutine on the runner and returns
 * "Ok", and that coroutine later encodes the frame through KrEncodeScreenPng and sends it to the
 * socket the creator passed in. A missing runner or a refused start is thrown from Execute, before
 * any picture is attempted.
 */
#include "testserver/KrGetScreenshotPNGCommand.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/base/Base64.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrRunner.h"

namespace Kestrune {

namespace {
const KrRegisterCommand registration(KrCommandRegistry::WithCreator<KrGetPNGScreenshotParams>(
    [](std::shared_ptr<KrGetPNGScreenshotParams> params, const std::string& socketID, IKrCommandHandler& handler) {
      return std::make_shared<KrGetScreenshotPNGCommand>(handler, std::move(params), socketID);
    }));
}  // namespace

std::string KrEncodeScreenPng() {
  const engine::RenderSystem* renderer = engine::RenderSystem::Current();
  if (!renderer) throw std::runtime_error("No renderer is attached: there is no screen to take a picture of.");
  std::vector<uint8_t> png;
  std::string error;
  if (!renderer->EncodePng(png, &error)) throw std::runtime_error("The screenshot failed: " + error);
  return engine::Base64::Encode(std::span<const uint8_t>(png));
}

std::string KrGetScreenshotPNGCommand::Execute() {
  KrRunner* runner = KrRunner::Instance();
  if (!runner) throw CouldNotPerformOperationException("No test server runner is running.");
  // The coroutine shares ownership of the command, which must therefore already be held by a
  // shared_ptr, as the creator above arranges.
  auto self = std::static_pointer_cast<KrGetScreenshotPNGCommand>(shared_from_this());
  if (!runner->StartCoroutine(SendPNGScreenshotCoroutine(std::move(self))))
    throw CouldNotPerformOperationException("The test server runner cannot take the picture.");
  return "Ok";
}

}  // namespace Kestrune
