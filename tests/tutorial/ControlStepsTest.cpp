// The stop steps: each raises or lowers one of the director's flags at once, and the flag outlasts the tutorial.

#include <gtest/gtest.h>

#include <string>

#include "tutorial/TutorialEntityWait.h"
#include "tutorial/TutorialFixture.h"

namespace Kestrune {
namespace {

// Keeps a flag raised by one test from reaching the next: the four flags are static members, so
// they live on after the fixture object and its tutorial are gone.
class ControlSteps : public tutorialtest::TutorialFixture {
 protected:
  void TearDown() override {
    TutorialSystem::tutorialStop = TutorialSystem::tutorialNoPopup = false;
    TutorialSystem::tutorialSleepStop = TutorialSystem::tutorialSpawnStop = false;
    TutorialFixture::TearDown();
  }
};

TEST_F(ControlSteps, AStopStepSetsItsFlagAndTheFlagOutlastsTheTutorial) {
  struct Case {
    const char* type;
    bool* flag;
  };
  for (const Case c : {Case{"TutorialEntityWorkingStop", &TutorialSystem::tutorialStop},
                       Case{"TutorialEntityPopupStop", &TutorialSystem::tutorialNoPopup},
                       Case{"TutorialEntitySleepStop", &TutorialSystem::tutorialSleepStop},
                       Case{"TutorialEntitySpawnStop", &TutorialSystem::tutorialSpawnStop}}) {
    SCOPED_TRACE(c.type);
    // The flag first gets the opposite value, so the step has to write it to pass. For stop = true
    // it starts false and must end true; a step that wrote another flag would leave it false.
    for (const bool stop : {true, false}) {
      *c.flag = !stop;
      ASSERT_TRUE(RunThrough(SingleStep(c.type, std::string(R"("stop": )") + (stop ? "true" : "false"))));
      EXPECT_EQ(*c.flag, stop);
    }
  }
}

}  // namespace
}  // namespace Kestrune
