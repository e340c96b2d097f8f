#include "academy/economy/FeedbackSystem.h"

namespace Kestrune {

bool FeedbackSystem::IsGoodFeedback(int type) { return (type >= 1 && type <= 4) || (type >= 15 && type <= 17); }

}  // namespace Kestrune
