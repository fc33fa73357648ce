#pragma once
/// Ease curves: how a tween's progress (0 at its start, 1 at its end) maps to the share of the
/// change applied. Every curve maps 0 to 0 and 1 to 1; the Back and Elastic families overshoot in
/// between.

#include "engine/core/fields.h"

namespace engine {

/// The ease curves a tween can follow. `OutQuad` is the default of value tweens, `Linear` the
/// default of sequences.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The value of curve `ease` at progress `t` (clamped to [0, 1]).
float EvaluateEase(Ease ease, float t);

} // namespace engine

ENGINE_ENUM_NAMES(engine::Ease, {"Linear", 0}, {"InSine", 1}, {"OutSine", 2}, {"InOutSine", 3}, {"InQuad", 4},
                  {"OutQuad", 5}, {"InOutQuad", 6}, {"InCubic", 7}, {"OutCubic", 8}, {"InOutCubic", 9}, {"InQuart", 10},
                  {"OutQuart", 11}, {"InOutQuart", 12}, {"InQuint", 13}, {"OutQuint", 14}, {"InOutQuint", 15},
                  {"InExpo", 16}, {"OutExpo", 17}, {"InOutExpo", 18}, {"InCirc", 19}, {"OutCirc", 20},
                  {"InOutCirc", 21}, {"InBack", 22}, {"OutBack", 23}, {"InOutBack", 24}, {"InElastic", 25},
                  {"OutElastic", 26}, {"InOutElastic", 27}, {"InBounce", 28}, {"OutBounce", 29}, {"InOutBounce", 30});
