/*
 * Simulates billboard particles and draws them. Play resets the clock, the emission carry and the
 * burst flags; Update passes the frame time to Simulate, which first ages and moves the live
 * particles and then adds new ones through Emit and EmitOne. CollectDraws turns the live particles
 * into one batch of camera-facing quads and leaves them unchanged. Emission and the live list are
 * separate states, so particles go on moving after emission has ended. Positions are kept in world
 * or emitter space according to simulationSpace, and EmitOne, Simulate and CollectDraws must agree
 * on which.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/texture.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

// A soft round dot shared by every particle system without a sprite.
std::shared_ptr<Texture> SoftDot() {
    // Built on the first call and then shared; the static pointer keeps the texture alive after
    // the particle systems that used it are gone.
    static std::shared_ptr<Texture> tex = [] {
        const int n = 32;
        std::vector<std::uint8_t> px(static_cast<size_t>(n) * n * 4);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Samples texel centres so the dot is symmetric: x = 0 gives -0.96875 and x = 31
                // gives 0.96875.
                float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
                float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                // Smoothstep flattens the falloff at the centre and the rim, so no edge shows; a =
                // 0.75 becomes 0.84375, and the corners, where d > 1, stay at 0.
                a = a * a * (3.0f - 2.0f * a);
                size_t i = (static_cast<size_t>(y) * n + x) * 4;
                // White even where alpha is 0, so filtering between texels brings in no dark
                // fringe and the vertex colour alone sets the tint.
                px[i] = px[i + 1] = px[i + 2] = 255;
                px[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
            }
        }
        auto t = std::make_shared<Texture>(n, n, std::move(px));
        t->SetName("ParticleDot");
        return t;
    }();
    return tex;
}

Color Mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace

void ParticleMainModule::VisitFields(FieldVisitor& v) {
    Field(v, "duration", duration);
    Field(v, "loop", loop);
    Field(v, "playOnAwake", playOnAwake);
    Field(v, "startDelay", startDelay);
    Field(v, "startLifetimeMin", startLifetimeMin);
    Field(v, "startLifetimeMax", startLifetimeMax);
    Field(v, "startSpeedMin", startSpeedMin);
    Field(v, "startSpeedMax", startSpeedMax);
    Field(v, "startSizeMin", startSizeMin);
    Field(v, "startSizeMax", startSizeMax);
    Field(v, "startColorA", startColorA);
    Field(v, "startColorB", startColorB);
    Field(v, "gravityModifier", gravityModifier);
    Field(v, "maxParticles", maxParticles);
    Field(v, "simulationSpace", simulationSpace);
}

void ParticleBurst::VisitFields(FieldVisitor& v) {
    Field(v, "time", time);
    Field(v, "count", count);
}

void ParticleEmissionModule::VisitFields(FieldVisitor& v) {
    Field(v, "rateOverTime", rateOverTime);
    Field(v, "bursts", bursts);
}

void ParticleShapeModule::VisitFields(FieldVisitor& v) {
    Field(v, "shapeType", shapeType);
    Field(v, "radius", radius);
    Field(v, "angle", angle);
}

// The multiplier spreads neighbouring ids over the 32 bits. The low bit is forced on because
// xorshift can never leave a state of zero.
ParticleSystem::ParticleSystem() : rng_(static_cast<std::uint32_t>(InstanceId() * 2654435761u) | 1u) {
    // Each system owns its material, since CollectDraws writes this system's texture and blend
    // mode into it.
    material_ = std::make_shared<Material>(ShaderKind::Unlit);
    material_->SetRenderMode(RenderMode::Transparent);
    material_->SetDoubleSided(true);
}

ParticleSystem::~ParticleSystem() = default;

float ParticleSystem::Rand01() {
    // xorshift32: particles keep the game's shared generator untouched.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but stays below
    // 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::OnEnable() {
    RenderSystem::Register(*this, *this);
}

void ParticleSystem::OnDisable() {
    RenderSystem::Unregister(*this, *this);
}

void ParticleSystem::Awake() {
    if (main_.playOnAwake) {
        // Children are left out here, so each system starts according to its own playOnAwake.
        Play(false);
    }
}

void ParticleSystem::Play(bool withChildren) {
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
    delayLeft_ = main_.startDelay;
    // One flag per burst, at the same index as in emission_.bursts.
    burstDone_.assign(emission_.bursts.size(), false);
    if (withChildren) {
        for (Transform* c : transform()->Children()) {
            for (ParticleSystem* ps : c->gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
                // Passes false because the walk over the descendants is done here; passing true
                // would restart deeper systems repeatedly.
                ps->Play(false);
            }
        }
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    // playing_ stays set, so IsPlaying remains true until the last particle has died.
    emitting_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
        particles_.clear();
    }
    if (withChildren) {
        for (Transform* c : transform()->Children()) {
            for (ParticleSystem* ps : c->gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
                ps->Stop(false, behavior);
            }
        }
    }
}

void ParticleSystem::Clear(bool withChildren) {
    // Clock and emission are untouched, so a system that is still emitting fills up again.
    particles_.clear();
    if (withChildren) {
        for (Transform* c : transform()->Children()) {
            for (ParticleSystem* ps : c->gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
                ps->Clear(false);
            }
        }
    }
}

// Does not look at playing_, so it also works on a system that was never started; a count of zero
// or less adds nothing.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        EmitOne();
    }
}

void ParticleSystem::EmitOne() {
    // At the budget the new particle is dropped, not queued, and the older ones are kept.
    if (static_cast<int>(particles_.size()) >= main_.maxParticles) {
        return;
    }
    Particle p;
    Vec3 pos(0.0f);
    Vec3 dir(0, 0, 1);
    switch (shape_.shapeType) {
    case ParticleShapeType::Point:
        // The direction comes from a cube, so diagonals are a little more frequent than the axes.
        // The small z offset keeps normalize away from a zero vector.
        dir = glm::normalize(Vec3(RandRange(-1, 1), RandRange(-1, 1), RandRange(-1, 1)) + Vec3(0, 0, 1e-4f));
        break;
    case ParticleShapeType::Sphere: {
        Vec3 d;
        // Redraws points outside the unit ball, which leaves an even spread inside it, and points
        // too close to the centre to give a direction.
        do {
            d = Vec3(RandRange(-1, 1), RandRange(-1, 1), RandRange(-1, 1));
        } while (glm::dot(d, d) > 1.0f || glm::dot(d, d) < 1e-6f);
        dir = glm::normalize(d);
        pos = d * shape_.radius;
        break;
    }
    case ParticleShapeType::Cone: {
        float a = RandRange(0.0f, 2.0f * math::kPi);
        // The square root spreads points evenly over the disc: a draw of 0.25 gives r = 0.5, and
        // the inner half of the radius holds a quarter of the area.
        float r = std::sqrt(Rand01());
        Vec2 disc(std::cos(a) * r, std::sin(a) * r);
        pos = Vec3(disc * shape_.radius, 0.0f);
        // The tangent grows without bound towards 90 degrees, hence the clamp. Direction follows
        // the start point: the centre flies straight along z, and at 45 degrees a rim point flies
        // at 45 degrees.
        float spread = std::tan(std::clamp(shape_.angle, 0.0f, 89.0f) * math::kDeg2Rad);
        dir = glm::normalize(Vec3(disc * spread, 1.0f));
        break;
    }
    }
    p.velocity = dir * RandRange(main_.startSpeedMin, main_.startSpeedMax);
    p.position = pos;
    // World particles take the emitter's transform once, at birth. Velocity is only rotated, so
    // the emitter's scale does not change the speed.
    if (main_.simulationSpace == ParticleSimulationSpace::World) {
        const Mat4& m = transform()->LocalToWorldMatrix();
        p.position = Vec3(m * Vec4(pos, 1.0f));
        p.velocity = transform()->Rotation() * p.velocity;
    }
    // The lower bound keeps age / lifetime in CollectDraws from dividing by zero.
    p.lifetime = std::max(RandRange(main_.startLifetimeMin, main_.startLifetimeMax), 1e-3f);
    p.size = RandRange(main_.startSizeMin, main_.startSizeMax);
    p.color = math::Lerp(main_.startColorA, main_.startColorB, Rand01());
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    // Age and move what is alive.
    Vec3 gravity(0.0f, -9.81f * main_.gravityModifier, 0.0f);
    if (main_.simulationSpace == ParticleSimulationSpace::Local) {
        // Local velocities are in the emitter's axes, so world down is turned into them; otherwise
        // particles of a tilted emitter would fall sideways.
        gravity = glm::inverse(transform()->Rotation()) * gravity;
    }
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity is updated before position: from rest, with gravityModifier 1 and dt 0.1, it
        // becomes -0.981 and the particle drops 0.0981 in the same step.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Runs before emission, so particles that die in this step free their places in the budget.
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        particles_.end());
    if (!playing_ || !emitting_) {
        return;
    }
    if (delayLeft_ > 0.0f) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0.0f) {
            return;
        }
        // Only the time past the delay emits: with 0.05 left and dt 0.08, emission gets 0.03.
        dt = -delayLeft_;
        delayLeft_ = 0.0f;
    }
    // Bursts may have been edited since Play.
    burstDone_.resize(emission_.bursts.size(), false);
    // The floor keeps a looping system from running through cycles of no length.
    float duration = std::max(main_.duration, 1e-3f);
    float remaining = dt;
    while (remaining > 0.0f && emitting_) {
        // Cuts the step at the end of the cycle: with duration 1, time_ 0.9 and 0.3 to go, one
        // pass covers 0.9 to 1 and the next 0 to 0.2.
        float step = std::min(remaining, duration - time_);
        float start = time_;
        float end = time_ + step;
        for (size_t b = 0; b < emission_.bursts.size(); ++b) {
            const ParticleBurst& burst = emission_.bursts[b];
            // The window excludes its end, so a burst on a boundary belongs to the next pass. The
            // margin covers the end of the cycle: with duration 1, a burst at time 1 still fires.
            if (!burstDone_[b] && burst.time >= start && burst.time < end + (end >= duration ? 1e-6f : 0.0f)) {
                burstDone_[b] = true;
                Emit(burst.count);
            }
        }
        // The fraction is carried over: at 25 per second and steps of 0.1, the first step emits 2
        // and keeps 0.5, the second emits 3.
        emitCarry_ += emission_.rateOverTime * step;
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        time_ = end;
        remaining -= step;
        if (time_ >= duration - 1e-6f) {
            if (main_.loop) {
                time_ = 0.0f;
                burstDone_.assign(emission_.bursts.size(), false);
            } else {
                time_ = duration;
                emitting_ = false;
            }
        }
        // A duration lowered below time_ makes step negative and would make remaining grow, so the
        // loop ends here.
        if (step <= 0.0f) {
            break;
        }
    }
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::CollectDraws(RenderQueue& queue) {
    // Also protects the division by the particle count below.
    if (particles_.empty()) {
        return;
    }
    // Set on each call because texture and additive are public and may change at any time.
    material_->SetMainTexture(texture ? texture : SoftDot());
    material_->SetRenderMode(additive ? RenderMode::Additive : RenderMode::Transparent);
    // Camera axes in world space, from the view matrix rows.
    const Mat4& view = queue.View().view;
    Vec3 right(view[0][0], view[1][0], view[2][0]);
    Vec3 up(view[0][1], view[1][1], view[2][1]);
    const bool local = main_.simulationSpace == ParticleSimulationSpace::Local;
    const Mat4& m = transform()->LocalToWorldMatrix();
    size_t firstV = 0;
    size_t firstI = 0;
    WorldVertex* v = queue.AllocateVertices(particles_.size() * 4, firstV);
    std::uint32_t* idx = queue.AllocateIndices(particles_.size() * 6, firstI);
    Vec3 centre(0.0f);
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        Color c = Mul(p.color, math::Lerp(Color::White(), colorOverLifetimeEnd, t));
        float half = 0.5f * p.size * math::Lerp(1.0f, sizeOverLifetimeEnd, t);
        // Only the centre goes through the matrix, so the emitter's scale and rotation move a
        // particle but do not resize or tilt its quad.
        Vec3 pos = local ? Vec3(m * Vec4(p.position, 1.0f)) : p.position;
        centre += pos;
        Vec3 r = right * half;
        Vec3 u = up * half;
        v[i * 4 + 0] = {pos - r - u, {0, 0}, c};
        v[i * 4 + 1] = {pos - r + u, {0, 1}, c};
        v[i * 4 + 2] = {pos + r + u, {1, 1}, c};
        v[i * 4 + 3] = {pos + r - u, {1, 0}, c};
        // Indices count from this batch's first vertex, not from the start of the queue's storage.
        auto base = static_cast<std::uint32_t>(i * 4);
        const std::uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        std::copy(quad, quad + 6, idx + i * 6);
    }
    // The whole batch is handed over with one point, the mean position; its particles are not
    // sorted among themselves.
    centre /= static_cast<float>(particles_.size());
    queue.CommitWorldTriangles(firstV, particles_.size() * 4, firstI, particles_.size() * 6, *material_, centre);
}

// Settings only: live particles, the clock and the play flags are not visited.
void ParticleSystem::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    Field(v, "main", main_);
    Field(v, "emission", emission_);
    Field(v, "shape", shape_);
    Field(v, "colorOverLifetimeEnd", colorOverLifetimeEnd);
    Field(v, "sizeOverLifetimeEnd", sizeOverLifetimeEnd);
    Field(v, "additive", additive);
    Field(v, "texture", texture);
}

} // namespace engine
