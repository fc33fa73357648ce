#pragma once
#include "engine/physics/body.h"
#include "engine/audio/missing.h"
