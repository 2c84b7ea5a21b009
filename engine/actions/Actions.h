#pragma once
// Every action and easing in one include.

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
