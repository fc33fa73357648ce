#include "engine/core/log.h"
#include "engine/physics/body.h"
#include "tests/helper.h"
