#pragma once
/// `Player`: the runner. While the primary pointer is held she runs forward; sideways drags steer
/// her and turn her body. Her energy (0 to 100) drives the body's blend shapes; outfit pieces and
/// colours dress her; track props call the operations below on contact.
///
/// The class is one component whose behaviour is split by concern over several source files:
/// player.cpp (set-up and steering), player_energy.cpp (energy, body shape, outfits),
/// player_interactions.cpp (knock-backs, bridges, trampolines, treadmills),
/// player_reset.cpp (the reset between levels) and player_moving.cpp (slideway, swim path, drone
/// and holes).
///
/// Runner state is a set of plain flags that props switch and the steering reads, so they are
/// public fields.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/spline_path.h"
#include "engine/anim/spline_path_follower.h"
#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/tween/tween.h"
#include "game/runner/blend_shape.h"
#include "game/runner/body_part.h"
#include "game/runner/character.h"
#include "game/runner/clothing.h"
#include "game/runner/clothing_data.h"

class Prop;

class Player : public Character {
    ENGINE_COMPONENT(Player)

    // ---- Template references and tuning ----
    /// The body mesh: blend shapes 0 Buns, 1 Bosom, 2 Body; material slots 0 and 2 skin, 1 and 3
    /// underwear.
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
    engine::Ref<engine::Rigidbody> body;
    /// The visual model node that spins on the slideway.
    engine::Ref<engine::Transform> rotateModel;
    /// Sideways speed factor of the drag steering.
    float swipeSpeed = 0.0f;
    /// Every outfit piece mounted on the model.
    std::vector<engine::Ref<Clothing>> clothings;
    /// The body's material set while a body outfit is worn.
    std::vector<std::shared_ptr<engine::Material>> newMats;
    /// Effect objects shown during the outfit pop.
    engine::Ref<engine::GameObject> shou_xigua_D;
    engine::Ref<engine::GameObject> shou_chengzi_D;
    engine::Ref<engine::GameObject> da_pi_gu;
    /// Anchor for effects at the hair.
    engine::Ref<engine::Transform> hairFXPos;

    // ---- Set by Init ----
    engine::Ref<engine::CapsuleCollider> colliderPlayer;
    engine::Ref<engine::SplinePathFollower> splineController;
    std::vector<std::shared_ptr<engine::Material>> oldMats;
    std::vector<engine::Ref<Clothing>> currentClothings;
    engine::Color originBodyColor{1, 1, 1, 1};
    engine::Color currentBodyColor{1, 1, 1, 1};
    engine::Color originUnderwearColor{1, 1, 1, 1};
    engine::Color currentUnderwearColor{1, 1, 1, 1};
    /// On a swim path.
    bool isSlide = false;
    /// The model holder: first child of the runner's node.
    engine::Ref<engine::Transform> child;

    // ---- Steering state ----
    /// Pointer position (screen pixels) this frame and at the end of the last held frame.
    engine::Vec3 startMousePos{0, 0, 0};
    engine::Vec3 lastMousePos{0, 0, 0};
    /// Forward speed in use: moveSpeed while the pointer is held, else 0.
    float tempMoveSpeed = 0.0f;
    float originMoveSpeed = 0.0f;
    float energy = 0.0f;
    static constexpr float ENERGY_MAX = 100.0f;
    bool isEnterGlassBridge = false;
    bool isCanMove = true;
    bool isCanBlend = true;
    bool isFlying = false;
    bool isEnterTrampoline = false;
    bool isEnterSingleLogBridge = false;
    static constexpr float bridgeAngle = 30.0f;
    float currentBridgeAngle = 0.0f;
    /// Roll speed on the balance bridge, degrees per second.
    float movingBridgeSpeed = 100.0f;
    bool isSingleLogBridgeDied = false;
    engine::Vec3 moveDir{0, 0, 0};
    bool isMoving = false;
    bool isUpdatePos = true;
    bool isSlideway = false;
    engine::Vec3 swipDir{0, 0, 0};
    engine::Quat newRotation{1, 0, 0, 0};
    /// Yaw in degrees for a full sideways step.
    float newRotationY = 40.0f;
    int hp = 0;
    int hpMax = 0;
    int atkMax = 0;
    int atk = 0;
    /// The model object that the drone flight offsets.
    engine::Ref<engine::GameObject> skinModel;
    float diedFXXOffset = 0.0f;

    /// (energy, ENERGY_MAX, energy >= ENERGY_MAX) after every energy change.
    engine::Event<float, float, bool> onEnergyChanged;
    /// The new swipDir, in every held frame in which the pointer moved sideways.
    engine::Event<engine::Vec3> onSwipDirChanged;
    /// Raised when something knocks her back (`HitObstacle`).
    engine::Event<> onKnockedBack;
    /// Raised when she punches through a break wall (`PunchinWall`).
    engine::Event<> onPunchinWall;

    Player();

    // ---- Set-up and steering ----
    void Start() override {}
    /// Set-up when the game controller creates the runner for a level.
    void Init() override;
    /// Steering, bridge roll, slideway spin and idle blend, every frame.
    void Update() override;

    bool IsCanMove() const { return isCanMove; }
    /// Writing false also stops the forward motion; every write refreshes the walk blend.
    void SetIsCanMove(bool v);
    bool IsUpdatePos() const { return isUpdatePos; }
    void SetIsUpdatePos(bool v) { isUpdatePos = v; }
    bool IsMoving() const { return isMoving; }
    engine::Vec3 MoveDir() const { return moveDir; }
    engine::Rigidbody* Body() const;
    bool IsSlide() const { return isSlide; }
    bool IsSlideway() const { return isSlideway; }
    float CurrentBridgeAngle() const { return currentBridgeAngle; }
    engine::Transform* HairFXPos() const;
    /// Sets "Blend" to 0.5 (a walk), whatever isCanBlend says.
    void MoveAnim();
    /// Plays the animator state `name` at once.
    void PlayAnim(const std::string& name);
    /// Hands the spline-path follower a spline to follow (null stops following).
    void SetSpline(engine::SplinePath* spline);
    /// Re-reads the origin colours from the body's material slots 0 and 1 (after a skin change),
    /// so outfit resets keep the skin.
    void RefreshOriginColors();

    // ---- Energy, body shape and outfits ----
    void InitEnergy(float v);
    void AddEnergy(BlendShape blendShape, float v);
    float GetEnergy() const { return energy; }
    void SetClothingValue(BlendShape blendShape, float v);
    float GetClothingValue(BlendShape blendShape) const;
    void AddClothing(const ClothingData& clothingData);
    void ClearClothings();
    void SkinPeeler(const engine::Color& color, BodyPart part, bool isClear);
    /// The outfit pop; runs on over later frames.
    void ApplyClothingPropEffect(BlendShape blendShape, float targetV, bool big);

    // ---- Track interactions ----
    void HitObstacle(float force, std::function<void()> callback = {});
    void AcceptanceResistance(engine::Vec3 dir, float nowel, Prop* prop);
    /// Completes after 200 ms of scaled game time.
    engine::Task<> PunchAss(float v);
    void PunchinWall();
    void Die();
    void EnterGlassBridge();
    void ExitGlassBridge();
    void EnterSingleLogBridge();
    void StaySingleLogBridge(Prop& prop);
    void ExitSingleLogBridge();
    void EnterTrampoline();
    void ExitTrampoline();
    void EnterTreadmill();
    void ExitTreadmill();
    void SetAnimatorSpeed(float v);

    // ---- Reset between levels ----
    void Clear();
    engine::Transform* CameraPoint() const;
    float DiedFXXOffset() const { return diedFXXOffset; }

    // ---- Slideway, swim path, drone and holes ----
    void EnterSlideway(engine::Transform& target);
    void StaySlideway(engine::Transform& prop);
    void ExitSlideway();
    void SlidewayGameOver();
    /// Swim path entry; hands back the model holder in `c`.
    void StartSlide(const std::string& animName, engine::Transform*& c);
    void EixtSlide(const std::string& animName);
    void StartFly();
    void EndFly();
    void Spone(int v);
    void ExitSpone();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    void MoveControl();
    void SetBlend();
    void SetIdleBlend();
    void ClampPos();
    void UpdateBridgeAngle();
    void OnSlideway();

    /// Keeps the runner inside [xLimitMin, xLimitMax] while the steering is in charge of her.
    void KeepInLateralBand();
    /// Body blend-shape weight as 0..1.
    float BodyFullness() const;
    /// Origin and current colours from the body's material slots 0 and 1.
    void ReadOriginColors();
    /// Gives the body a material set; an empty one is ignored.
    void SwapBodyMaterials(const std::vector<std::shared_ptr<engine::Material>>& mats);
    /// Colours of the body's slots 0 and 2 (skin) and 1 and 3 (underwear).
    void SetBodySlotColors(const engine::Color& skin, const engine::Color& underwear);
    /// The four-phase energy wobble; a coroutine of the runner (stops when she is deactivated).
    engine::Task<> WobbleEnergy(BlendShape blendShape, float t, float settle, float rate);
    /// The outfit pop of ApplyClothingPropEffect.
    engine::Task<> ClothingPropEffect(BlendShape blendShape, float targetV, bool big);
    /// Four tweens of the body's weight around targetV on real time; empty without a body.
    engine::Tween PopSequence(BlendShape blendShape, float targetV, float p);
    /// What follows the knock-back tween: control returns 1 s after it ends.
    engine::Task<> KnockBackTail(engine::Tween knock, std::function<void()> callback);
    /// The jump onto a slideway, one path point per frame.
    engine::Task<> SlidewayJump(std::vector<engine::Vec3> path);
    engine::Task<> ExitSlidewayAsync();
    engine::Task<> SlidewayGameOverAsync();
    void SetColliderEnabled(bool enabled);
    /// Collider centre under the model at `local` (x and z), keeping its height.
    void SetColliderCenterUnder(engine::Vec3 local);
    // Animator writes that do nothing while the runner has no animator.
    void SetAnimatorBool(const char* name, bool v);
    void SetAnimatorFloat(const char* name, float v);
    void SetAnimatorInt(const char* name, int v);
    static void SetObjectActive(const engine::Ref<engine::GameObject>& go, bool active);
};
