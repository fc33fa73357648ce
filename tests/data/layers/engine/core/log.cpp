#include "engine/core/log.h"
#include "game/flow/flow.h"
