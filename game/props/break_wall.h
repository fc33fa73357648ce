#pragma once
/// `BreakWall`: a wall of loose blocks with a trigger volume around it. The first block the runner
/// touches decides: with at least `energy` she bursts the wall at that touch, and every later touch
/// punches a block out; a weaker runner is thrown back 3 units, and once the knock-back is over the
/// wall counts as broken, so her next run-in punches through. A weak runner who entered the volume
/// more than once before touching a block only dents it. The volume is switched off at the first
/// block touch. Blocks may rest kinematic in the wall (engine bodies never sleep, so a stack of
/// dynamic ones creeps); the wall lets them loose when it gives way, and puts those she has left
/// 15 m behind back to rest.

#include <vector>

#include "engine/async/task.h"
#include "engine/core/ref.h"
#include "game/props/break_wall_block.h"
#include "game/props/prop.h"

class BreakWall : public Prop {
    ENGINE_COMPONENT(BreakWall)

    /// Energy the runner needs to burst the wall.
    float energy = 0.0f;
    /// How often the runner has entered the wall's volume.
    int hitCount = 0;
    /// The runner that entered.
    engine::Ref<Player> player;
    /// The wall's blocks, gathered when the wall starts.
    std::vector<engine::Ref<BreakWallBlock>> blocks;

    /// The wall is broken.
    bool Hit() const { return hit; }

    /// Gathers the blocks among its descendants (inactive ones too).
    void Start() override;
    /// Called by a block on the runner's first touch.
    void HitPlayer();

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;

private:
    /// The wall is broken: `hit` is set and blocks held kinematic are let loose.
    void GiveWay();
    /// While loose blocks are left: every half second, those the runner has left far behind (out
    /// of the picture and of her reach) are put to rest where they lie.
    engine::Task<> SettleBlocksLeftBehind();
    bool hit = false;
};
