/*
 * Builds tweens that read a value through one function and write it through another. The public
 * functions all go through Make, which checks both functions, packs them with the goal into a
 * ValueDriver and hands that to detail::MakeTween. Start has to run before Apply, because it fills
 * the two ends that Apply blends between.
 */
#include "engine/tween/value_tweens.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/tween/detail/tween_core.h"

namespace engine {

namespace {

// `e` is not clamped, so an ease that overshoots carries the value past its goal: from 2 to 6 with
// e = 1.1 gives 6.4.
template <class T> T Blend(const T& a, const T& b, float e) {
    return a + (b - a) * e;
}
// Colours are blended in their Vec4 form, which brings alpha along with the other channels.
template <> Color Blend(const Color& a, const Color& b, float e) {
    return Color::FromVec4(Blend(a.ToVec4(), b.ToVec4(), e));
}
template <class T> T Offset(const T& a, const T& b) {
    return a + b;
}
template <> Color Offset(const Color& a, const Color& b) {
    return Color::FromVec4(a.ToVec4() + b.ToVec4());
}

template <class T> struct ValueDriver {
    std::function<T()> get;
    std::function<void(T)> set;
    T to{};
    T start{};
    T end{};

    // The end is fixed here, not at creation, because a relative goal needs the start value: start
    // 3 and `to` 2 end at 5 when relative, at 2 otherwise.
    void Start(bool relative) {
        start = get();
        end = relative ? Offset(start, to) : to;
    }
    // Works from the stored ends and not from the current value, so rounding errors do not add up
    // and `e` may also run backwards.
    void Apply(float e) { set(Blend(start, end, e)); }
};

// `what` is the public function's name, used in log messages. When both functions are missing, the
// message names the getter.
template <class T>
Tween Make(const Object* target, std::function<T()> getter, std::function<void(T)> setter, T to, float seconds,
           const char* what) {
    if (!getter || !setter) {
        Log::Error("{0}: the {1} is missing; no tween is made", what, getter ? "setter" : "getter");
        return {};
    }
    ValueDriver<T> d;
    d.get = std::move(getter);
    d.set = std::move(setter);
    d.to = to;
    // The target is bound, not just named, so that a later SetTarget cannot unguard the functions.
    return detail::MakeTween(std::move(d), seconds, const_cast<Object*>(target), what);
}

} // namespace

Tween DoFloat(std::function<float()> g, std::function<void(float)> s, float to, float seconds) {
    return Make<float>(nullptr, std::move(g), std::move(s), to, seconds, "DoFloat");
}
Tween DoFloat(const Object* target, std::function<float()> g, std::function<void(float)> s, float to, float seconds) {
    return Make<float>(target, std::move(g), std::move(s), to, seconds, "DoFloat");
}

Tween DoVector2(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 to, float seconds) {
    return Make<Vec2>(nullptr, std::move(g), std::move(s), to, seconds, "DoVector2");
}
Tween DoVector2(const Object* target, std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 to, float seconds) {
    return Make<Vec2>(target, std::move(g), std::move(s), to, seconds, "DoVector2");
}

Tween DoVector3(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 to, float seconds) {
    return Make<Vec3>(nullptr, std::move(g), std::move(s), to, seconds, "DoVector3");
}
Tween DoVector3(const Object* target, std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 to, float seconds) {
    return Make<Vec3>(target, std::move(g), std::move(s), to, seconds, "DoVector3");
}

Tween DoColor(std::function<Color()> g, std::function<void(Color)> s, Color to, float seconds) {
    return Make<Color>(nullptr, std::move(g), std::move(s), to, seconds, "DoColor");
}
Tween DoColor(const Object* target, std::function<Color()> g, std::function<void(Color)> s, Color to, float seconds) {
    return Make<Color>(target, std::move(g), std::move(s), to, seconds, "DoColor");
}

Tween DoFillAmount(std::function<float()> g, std::function<void(float)> s, float to, float seconds) {
    // The goal is clamped before the driver stores it: 1.4 becomes 1 and -0.2 becomes 0. Values on
    // the way are not clamped here.
    return Make<float>(nullptr, std::move(g), std::move(s), std::clamp(to, 0.0f, 1.0f), seconds, "DoFillAmount");
}
Tween DoFillAmount(const Object* target, std::function<float()> g, std::function<void(float)> s, float to,
                   float seconds) {
    return Make<float>(target, std::move(g), std::move(s), std::clamp(to, 0.0f, 1.0f), seconds, "DoFillAmount");
}

} // namespace engine
