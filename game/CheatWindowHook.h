#pragma once

#include <functional>

namespace Kestrune {

class GameRoot;

// How a build with the developer tools makes their panel. Start-up calls it where it drops a panel placed in
// the root's template (right before the systems are set up); the panel then stays, hidden, for the run. A build
// without the tools registers none, and the root has no panel.
using CheatWindowMaker = std::function<void(GameRoot&)>;
void SetCheatWindowMaker(CheatWindowMaker maker);
const CheatWindowMaker& GetCheatWindowMaker();
// GameRoot::SetCheatWindow's toggle: shows the panel when hidden, hides it when shown; nothing without one.
void ToggleCheatWindow(GameRoot& root);

}  // namespace Kestrune
