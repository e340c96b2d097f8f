/*
 * Answers for the review, push, cloud and social services without contacting any of them. Each
 * call raises a counter or sets a flag, adds a line to the shared call log, and takes its answer
 * from the shared StandInScript. Answers are handed on through PostAnswer or the main-thread
 * dispatcher, so callers must be ready for them after the call has returned.
 */
#include "services/PhoneServices.h"

#include <utility>

#include "engine/base/Dispatcher.h"

namespace Kestrune {

StandInScript& StandInScript::Current() {
  static StandInScript script;
  return script;
}

// Assigns into the one script object, so references to it stay valid. The call log is not cleared.
void StandInScript::Reset() { Current() = StandInScript{}; }

std::vector<std::string>& ServiceCallLog() {
  static std::vector<std::string> log;
  return log;
}

void LocalReviewService::RequestReviewFlow(std::function<void(bool)> done) {
  ++prepareCount;
  ServiceCallLog().push_back("Review.RequestReviewFlow");
  PostAnswer(StandInScript::Current().reviewPrepare, std::move(done));
}

void LocalReviewService::LaunchReviewFlow(std::function<void(bool)> done) {
  ++launchCount;
  ServiceCallLog().push_back("Review.LaunchReviewFlow");
  PostAnswer(StandInScript::Current().reviewLaunch, std::move(done));
}

void LocalPushMessaging::Subscribe(std::function<void(const std::string&)>, std::function<void(const std::string&)>) {
  // No push message ever arrives on this build.
  ++subscribeCount;
  ServiceCallLog().push_back("Push.Subscribe");
}

void LocalCloudSdk::CheckAndFixDependencies(std::function<void(const std::string&)> done) {
  ++dependencyChecks;
  ServiceCallLog().push_back("CloudSdk.CheckAndFixDependencies");
  // The status is copied now, so changing the script before the callback runs does not alter this
  // answer.
  engine::MainThreadDispatcher::Post(
      [done = std::move(done), status = StandInScript::Current().dependencyStatus] { done(status); });
}

void LocalCloudSdk::FetchDefaultInstance() {
  ++defaultInstanceFetches;
  ServiceCallLog().push_back("CloudSdk.FetchDefaultInstance");
}

void LocalSocialSdk::ActivateApp() {
  ++activations;
  ServiceCallLog().push_back("SocialSdk.ActivateApp");
}

void LocalSocialSdk::Init(std::function<void()> completed, std::function<void(bool)> hidden) {
  ServiceCallLog().push_back("SocialSdk.Init");
  hiddenCallback = std::move(hidden);
  PostAnswer(StandInScript::Current().socialInit,
             [weak = weak_from_this(), completed = std::move(completed)](bool ok) {
               auto self = weak.lock();
               if (!ok || !self) return;
               // Set before `completed` runs, because the hub's callback asks IsInitialized() to
               // decide whether social login is ready.
               self->initialized = true;
               if (completed) completed();
             });
}

}  // namespace Kestrune
