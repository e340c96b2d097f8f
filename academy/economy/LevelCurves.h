#pragma once

// Every level curve of the academy: what StageSupportManager::InitStageTableData builds per stage.

#include "academy/economy/ClassCurves.h"
#include "academy/economy/ObjectCurves.h"
#include "academy/economy/PromoteCurve.h"
#include "academy/economy/SlotCurves.h"
#include "academy/economy/TimeCurves.h"
