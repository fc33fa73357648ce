#include "game/flow/flow.h"
#include "tests/helper.h"
