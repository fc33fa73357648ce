#pragma once
/// Tweens of any value reached through a getter and a setter: a component's field, a material's
/// colour, an image's fill. Modules that own such values (render, UI) wrap these for their types.
///
/// The getter is read once, when the tween starts; the setter is called on every update. When the
/// functions reach into an object, pass that object as `target` (or call `SetTarget`/`SetLink`
/// right after): the tween then ends silently once the object is destroyed instead of calling into
/// freed memory. A missing getter or setter is an error (logged) and gives an empty handle.

#include <functional>

#include "engine/math/types.h"
#include "engine/tween/tween.h"

namespace engine {

class Object;

Tween DoFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float seconds);
Tween DoFloat(const Object* target, std::function<float()> getter, std::function<void(float)> setter, float to,
              float seconds);

Tween DoVector2(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float seconds);
Tween DoVector2(const Object* target, std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to,
                float seconds);

Tween DoVector3(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float seconds);
Tween DoVector3(const Object* target, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to,
                float seconds);

/// Tweens the four channels of a colour (red, green, blue, alpha) together.
Tween DoColor(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float seconds);
Tween DoColor(const Object* target, std::function<Color()> getter, std::function<void(Color)> setter, Color to,
              float seconds);

/// Tweens a fill amount; the target is clamped to [0, 1].
Tween DoFillAmount(std::function<float()> getter, std::function<void(float)> setter, float to, float seconds);
Tween DoFillAmount(const Object* target, std::function<float()> getter, std::function<void(float)> setter, float to,
                   float seconds);

} // namespace engine
