#pragma once
/// `ParticleSystem`: coloured billboards emitted in bursts and streams: pick-up sparkles,
/// splashes, confetti. The modules follow the familiar layout:
///  - `Main()`: the cycle `duration` (seconds), looping, start delay, lifetime, speed, size and
///    colour (each picked between two values), gravity, the particle budget and the simulation
///    space;
///  - `Emission()`: a rate over time and bursts at times within the cycle;
///  - `Shape()`: where particles start and which way they fly (point, sphere, cone along +z);
///  - colour and size over lifetime: start values are multiplied by a value that runs from 1 to
///    `colorOverLifetimeEnd` / `sizeOverLifetimeEnd` (a fade-out by default).
/// It simulates in Update by the scaled frame time and draws camera-facing quads with a soft round
/// sprite (or `texture`), alpha-blended or additive, without writing depth. `Play` and `Stop`
/// reach the particle systems of the children too, as the editor's do.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/render/drawable.h"
#include "engine/render/material.h"

namespace engine {

class Texture;

/// Where particles live: in the world (left behind as the emitter moves) or in its local space.
enum class ParticleSimulationSpace { Local = 0, World = 1 };
/// Where particles start and which way they fly.
enum class ParticleShapeType { Point = 0, Sphere = 1, Cone = 2 };
/// Whether Stop keeps the live particles.
enum class ParticleStopBehavior { StopEmitting = 0, StopEmittingAndClear = 1 };

/// The main settings (see the top of this file).
struct ParticleMainModule : Serializable {
    float duration = 1.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
    float startSpeedMin = 5.0f, startSpeedMax = 5.0f;
    float startSizeMin = 0.2f, startSizeMax = 0.2f;
    Color startColorA = Color::White();
    Color startColorB = Color::White();
    /// Multiples of gravity (9.81 m/s^2 down).
    float gravityModifier = 0.0f;
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
    void VisitFields(FieldVisitor& v) override;
};

/// A burst of `count` particles at `time` in the cycle.
struct ParticleBurst : Serializable {
    float time = 0.0f; ///< seconds into the cycle
    int count = 10;
    ParticleBurst() = default;
    ParticleBurst(float t, int n) : time(t), count(n) {}
    void VisitFields(FieldVisitor& v) override;
};

/// How many particles are emitted.
struct ParticleEmissionModule : Serializable {
    /// Particles per second while emitting.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    void VisitFields(FieldVisitor& v) override;
};

/// The emitter's shape.
struct ParticleShapeModule : Serializable {
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float radius = 0.1f;
    /// Half-angle of the cone in degrees.
    float angle = 25.0f;
    void VisitFields(FieldVisitor& v) override;
};

/// One live particle.
struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Color color = Color::White();
    float size = 0.2f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

/// The particle system component (see the top of this file).
class ParticleSystem : public Behaviour, public Drawable {
    ENGINE_COMPONENT(ParticleSystem)

    ParticleSystem();
    ~ParticleSystem() override;

    /// The modules, to read and change.
    ParticleMainModule& Main() { return main_; }
    const ParticleMainModule& Main() const { return main_; }
    ParticleEmissionModule& Emission() { return emission_; }
    ParticleShapeModule& Shape() { return shape_; }
    /// Colour and size multipliers at the end of a particle's life (1 at its start).
    Color colorOverLifetimeEnd = Color(1, 1, 1, 0);
    float sizeOverLifetimeEnd = 1.0f;
    /// Additive glow instead of alpha blending.
    bool additive = false;
    /// Sprite of each particle (null: a soft round dot).
    std::shared_ptr<Texture> texture;

    /// Starts (or restarts) the cycle: emission from the beginning, particles already alive kept.
    void Play(bool withChildren = true);
    /// Stops emitting; particles alive die out (or vanish with StopEmittingAndClear).
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    /// Removes every live particle.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now.
    void Emit(int count);
    /// Playing: emitting, or particles still alive after a stop or the end of the cycle.
    bool IsPlaying() const { return playing_ && (emitting_ || !particles_.empty()); }
    /// Emitting now; stopped (nothing playing); particles alive; the live particles.
    bool IsEmitting() const { return playing_ && emitting_; }
    bool IsStopped() const { return !IsPlaying(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float GetTime() const { return time_; }
    const std::vector<Particle>& Particles() const { return particles_; }

    /// Advances the simulation by `dt` seconds (Update does this with the frame time).
    void Simulate(float dt);

    void Awake() override;
    void Update() override;
    /// Registers with the render system (see drawable.h).
    void OnEnable() override;
    void OnDisable() override;
    void CollectDraws(RenderQueue& queue) override;
    void VisitFields(FieldVisitor& v) override;

private:
    void EmitOne();
    float Rand01();
    float RandRange(float a, float b) { return a + (b - a) * Rand01(); }

    ParticleMainModule main_;
    ParticleEmissionModule emission_;
    ParticleShapeModule shape_;

    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    float emitCarry_ = 0.0f;
    std::vector<bool> burstDone_;
    bool playing_ = false;
    bool emitting_ = false;
    std::uint32_t rng_;
    std::shared_ptr<Material> material_;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleSimulationSpace, {"Local", 0}, {"World", 1});
ENGINE_ENUM_NAMES(engine::ParticleShapeType, {"Point", 0}, {"Sphere", 1}, {"Cone", 2});
