#pragma once

#include <vector>

#include "testserver/KrBaseFindObjectsCommand.h"
#include "testserver/KrObject.h"

namespace engine {
class GameObject;
}

namespace Kestrune {

// "killGameObjects": removes every object the path finds and answers their descriptions, taken before the
// removal. A tracked instance goes back to the asset store (gone at the frame's end), any other object is
// destroyed at once; an object below one already removed is skipped. An object carrying or holding the test
// server or the game root stays, left out of the answer with a warning: removing it would end the server or
// the game.
class KrKillSceneObjectsCommand : public KrBaseFindObjectsCommand<std::vector<KrObject>> {
 public:
  using KrBaseFindObjectsCommand::KrBaseFindObjectsCommand;

  static bool IsProtected(const engine::GameObject* object);

 protected:
  std::vector<KrObject> Execute() override;
};

}  // namespace Kestrune
