#pragma once

#include <vector>

namespace Kestrune {

class GameRoot;
class StageData;
class SuddenEventData;
class Sudden_EventData;
enum class AbilityType;

// What the sudden-event popups share: the stage's event record and its design row, and the abilities they read.
namespace SuddenEventPopupParts {

GameRoot* Root();
StageData* Stage();
// The event's Sudden_Event row; without one, `popup` tells which index it lacks and gets null.
const Sudden_EventData* Row(const SuddenEventData* data, const char* popup);
// A magic-stone ability's percent in the mode being played; 0 without the game.
int Ability(AbilityType type);
// The first entry of a list column; 0 for an empty one.
int First(const std::vector<int>& list);

}  // namespace SuddenEventPopupParts
}  // namespace Kestrune
