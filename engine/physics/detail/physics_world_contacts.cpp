#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/physics/detail/layer_matrix.h"
#include "engine/physics/detail/physics_world_impl.h"

// Notifications: after every step the touching pairs are collected from Bullet's manifolds and
// the sweeps, diffed against the previous step's, and the enter, stay and exit hooks raised on
// the behaviours of both sides.

namespace engine::detail {

namespace {

// A solid pair touches when a contact point is closer than this (Bullet keeps points up to its
// contact breaking threshold, ~0.02 m, apart, and resting contacts hover around zero).
constexpr float kSolidContactDistance = 0.005f;
// A trigger pair touches when the shapes overlap or their surfaces meet.
constexpr float kTriggerContactDistance = 0.0f;

std::uint64_t PairKey(const ColliderEntry* a, const ColliderEntry* b) {
    return (static_cast<std::uint64_t>(a->id) << 32) | b->id;
}

std::uint32_t HookBit(bool trigger, int ev) {
    static constexpr std::uint32_t kTrigger[] = {kHookTriggerEnter, kHookTriggerStay, kHookTriggerExit};
    static constexpr std::uint32_t kCollision[] = {kHookCollisionEnter, kHookCollisionStay, kHookCollisionExit};
    return trigger ? kTrigger[ev] : kCollision[ev];
}

// Marks user code on the stack, so that exits queued by it wait until it returns.
struct HookScope {
    explicit HookScope(int& depth) : depth_(depth) { ++depth_; }
    ~HookScope() { --depth_; }
    int& depth_;
};

} // namespace

void PhysicsWorldImpl::CollectPairs() {
    scratch_.clear();
    int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) {
            continue;
        }
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        float threshold = trigger ? kTriggerContactDistance : kSolidContactDistance;
        size_t start = scratch_.size();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (trigger ? pt.getDistance() > threshold : pt.getDistance() >= threshold) {
                continue;
            }
            ColliderEntry* e0 = Resolve(o0, pt.m_index0);
            ColliderEntry* e1 = Resolve(o1, pt.m_index1);
            if (!e0 || !e1 || e0 == e1 || e0->retired || e1->retired || (!e0->body && !e1->body)) {
                continue;
            }
            if (!LayerPairCollides(LayerOf(e0), LayerOf(e1))) {
                continue;
            }
            AddPoint(start, e0, e1, trigger,
                     PointRecord{FromBt(pt.getPositionWorldOnA()), FromBt(pt.getPositionWorldOnB()),
                                 FromBt(pt.m_normalWorldOnB), pt.getDistance()});
        }
    }
    for (const SweptHit& s : swept_) {
        if (s.hit->retired || s.mover->retired) {
            continue;
        }
        // The mover passed through this collider during the teleport; report it as touching now.
        PointRecord p{s.point, s.point, s.normal, 0.0f};
        AddPoint(scratch_.size(), s.mover, s.hit, s.mover->trigger || s.hit->trigger, p);
    }
    swept_.clear();
    std::sort(scratch_.begin(), scratch_.end(), [](const PairRecord& a, const PairRecord& b) { return a.key < b.key; });
    // The same pair can come from two manifolds (or a manifold and a sweep): merge them.
    size_t out = 0;
    for (size_t i = 0; i < scratch_.size(); ++i) {
        if (out > 0 && scratch_[out - 1].key == scratch_[i].key) {
            PairRecord& into = scratch_[out - 1];
            for (int k = 0; k < scratch_[i].count && into.count < static_cast<int>(into.points.size()); ++k) {
                into.points[into.count++] = scratch_[i].points[static_cast<size_t>(k)];
            }
            into.trigger = into.trigger || scratch_[i].trigger;
        } else {
            if (out != i) {
                scratch_[out] = scratch_[i];
            }
            ++out;
        }
    }
    scratch_.resize(out);
    for (PairRecord& p : scratch_) {
        std::sort(p.points.begin(), p.points.begin() + p.count,
                  [](const PointRecord& a, const PointRecord& b) { return a.distance < b.distance; });
    }
}

void PhysicsWorldImpl::AddPoint(size_t manifoldStart, ColliderEntry* e0, ColliderEntry* e1, bool trigger,
                                const PointRecord& point) {
    PointRecord p = point;
    if (e0->id > e1->id) {
        std::swap(e0, e1);
        std::swap(p.onA, p.onB);
        p.normalOnB = -p.normalOnB;
    }
    std::uint64_t key = PairKey(e0, e1);
    for (size_t i = manifoldStart; i < scratch_.size(); ++i) {
        PairRecord& r = scratch_[i];
        if (r.key == key) {
            if (r.count < static_cast<int>(r.points.size())) {
                r.points[r.count++] = p;
            } else {
                // Keep the deepest points.
                auto shallowest =
                    std::max_element(r.points.begin(), r.points.end(), [](const PointRecord& a, const PointRecord& b) {
                        return a.distance < b.distance;
                    });
                if (p.distance < shallowest->distance) {
                    *shallowest = p;
                }
            }
            return;
        }
    }
    PairRecord r;
    r.key = key;
    r.a = e0;
    r.b = e1;
    r.trigger = trigger;
    r.points[0] = p;
    r.count = 1;
    scratch_.push_back(r);
}

void PhysicsWorldImpl::Diff() {
    std::swap(old_, pairs_);
    std::swap(pairs_, scratch_);
    enters_.clear();
    stays_.clear();
    exits_.clear();
    size_t i = 0;
    size_t j = 0;
    while (i < old_.size() || j < pairs_.size()) {
        if (i < old_.size() && old_[i].ended) {
            ++i; // its exit went out when its collider left
            continue;
        }
        if (j == pairs_.size() || (i < old_.size() && old_[i].key < pairs_[j].key)) {
            exits_.push_back(i++);
        } else if (i == old_.size() || pairs_[j].key < old_[i].key) {
            enters_.push_back(j++);
        } else {
            if (old_[i].trigger != pairs_[j].trigger) {
                // A collider switched between trigger and solid: the old contact ends, a new begins.
                exits_.push_back(i);
                enters_.push_back(j);
            } else {
                pairs_[j].announced = old_[i].announced;
                stays_.push_back(j);
            }
            ++i;
            ++j;
        }
    }
}

void PhysicsWorldImpl::Dispatch() {
    dispatching_ = true;
    for (size_t idx : enters_) {
        PairRecord& p = pairs_[idx];
        for (int side = 0; side < 2 && !p.ended; ++side) {
            p.announced |= static_cast<std::uint8_t>(1 << side);
            DeliverSide(p, side == 0, Event::Enter, &p.ended);
            DrainExits();
        }
    }
    for (size_t idx : stays_) {
        PairRecord& p = pairs_[idx];
        for (int side = 0; side < 2 && !p.ended; ++side) {
            DeliverSide(p, side == 0, Event::Stay, &p.ended);
            DrainExits();
        }
    }
    for (size_t idx : exits_) {
        PairRecord& p = old_[idx];
        for (int side = 0; side < 2; ++side) {
            if (p.announced & (1 << side)) {
                DeliverSide(p, side == 0, Event::Exit, nullptr);
                DrainExits();
            }
        }
    }
    dispatching_ = false;
}

void PhysicsWorldImpl::DeliverSide(PairRecord& pair, bool sideA, Event ev, const bool* ended) {
    ColliderEntry* self = sideA ? pair.a : pair.b;
    ColliderEntry* other = sideA ? pair.b : pair.a;
    std::uint32_t bit = HookBit(pair.trigger, static_cast<int>(ev));
    // The behaviours of the collider's object hear about it, and those of the body's object too
    // when the collider sits on a child of the body.
    GameObject* targets[2] = {self->object, nullptr};
    if (self->body && !self->body->retired && self->body->object != self->object) {
        targets[1] = self->body->object;
    }
    bool built = false;
    Collision collision;
    for (GameObject* go : targets) {
        if (!go || !go->IsAlive()) {
            continue;
        }
        const auto& comps = go->Components();
        // Index loop: a hook may add components to this object.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (!(c->HookMask() & bit) || !c->IsAlive() || !c->IsActiveAndEnabled()) {
                continue;
            }
            if (ended && *ended) {
                return;
            }
            auto* behaviour = static_cast<Behaviour*>(c); // only behaviours have hook bits
            HookScope scope(hookDepth_);
            if (pair.trigger) {
                Collider& otherCollider = *other->collider;
                switch (ev) {
                case Event::Enter:
                    behaviour->OnTriggerEnter(otherCollider);
                    break;
                case Event::Stay:
                    behaviour->OnTriggerStay(otherCollider);
                    break;
                case Event::Exit:
                    behaviour->OnTriggerExit(otherCollider);
                    break;
                }
                continue;
            }
            if (!built) {
                built = true;
                collision.collider_ = other->collider;
                BodyEntry* ob = other->body && !other->body->retired ? other->body : nullptr;
                collision.rigidbody_ = ob ? ob->rb : nullptr;
                Vec3 selfVelocity = self->body && !self->body->retired ? self->body->preStepVelocity : Vec3(0.0f);
                Vec3 otherVelocity = ob ? ob->preStepVelocity : Vec3(0.0f);
                collision.relativeVelocity_ = otherVelocity - selfVelocity;
                collision.count_ = ev == Event::Exit ? 0 : pair.count;
                for (int k = 0; k < collision.count_; ++k) {
                    const PointRecord& p = pair.points[static_cast<size_t>(k)];
                    ContactPoint& cp = collision.contacts_[static_cast<size_t>(k)];
                    cp.point = (p.onA + p.onB) * 0.5f;
                    cp.normal = sideA ? p.normalOnB : -p.normalOnB;
                    cp.separation = p.distance;
                }
            }
            switch (ev) {
            case Event::Enter:
                behaviour->OnCollisionEnter(collision);
                break;
            case Event::Stay:
                behaviour->OnCollisionStay(collision);
                break;
            case Event::Exit:
                behaviour->OnCollisionExit(collision);
                break;
            }
        }
    }
}

void PhysicsWorldImpl::EndPairsOf(ColliderEntry* e, LeaveCase why) {
    for (PairRecord& p : pairs_) {
        if (p.ended || (p.a != e && p.b != e)) {
            continue;
        }
        p.ended = true;
        if (p.announced) {
            exitQueue_.push_back(QueuedExit{p, e, why});
        }
    }
    // Outside physics hooks the exits go out now; inside one, right after it returns.
    if (hookDepth_ == 0) {
        DrainExits();
    }
}

void PhysicsWorldImpl::DrainExits() {
    if (draining_) {
        return;
    }
    draining_ = true;
    while (!exitQueue_.empty()) {
        QueuedExit x = exitQueue_.front();
        exitQueue_.pop_front();
        for (int side = 0; side < 2; ++side) {
            if (!(x.pair.announced & (1 << side))) {
                continue;
            }
            ColliderEntry* self = side == 0 ? x.pair.a : x.pair.b;
            // The leaving side hears about it only when just its collider was switched off; a
            // deactivated or destroyed object's behaviours are off or gone.
            if (self == x.leaving && x.leaveCase != LeaveCase::Disabled) {
                continue;
            }
            DeliverSide(x.pair, side == 0, Event::Exit, nullptr);
        }
    }
    draining_ = false;
}

int PhysicsWorldImpl::TouchingPairCount() const {
    return static_cast<int>(std::count_if(pairs_.begin(), pairs_.end(), [](const PairRecord& p) { return !p.ended; }));
}

} // namespace engine::detail
