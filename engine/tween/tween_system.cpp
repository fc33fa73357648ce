#include "engine/tween/tween_system.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/tween/detail/tween_core.h"

namespace engine {

using detail::TweenCore;
using detail::TweenState;

TweenSystem* TweenSystem::Current() {
    World* world = World::CurrentOrNull();
    return world ? &world->GetOrAddSystem<TweenSystem>() : nullptr;
}

void TweenSystem::Add(std::shared_ptr<TweenCore> core) {
    if (shutdown_) {
        core->KillSilently();
        return;
    }
    active_.push_back(std::move(core));
}

void TweenSystem::OnTiming(World& world) {
    if (shutdown_) {
        return;
    }
    const TimeState& clock = world.Clock();
    updating_ = true;
    // Tweens added by callbacks land beyond `count` and wait for the next frame. Entries are not
    // removed during the pass, so indexes stay valid while the vector grows.
    const size_t count = active_.size();
    bool ended = false;
    for (size_t i = 0; i < count; ++i) {
        TweenCore* core = active_[i].get();
        if (core->state != TweenState::Active || core->parent) {
            ended = true; // ended, or taken into a sequence, since the last pass
            continue;
        }
        if (core->paused) {
            // A paused tween still ends when its target goes (a moving one finds out in Goto).
            if (!core->TargetsAlive()) {
                core->KillSilently();
                ended = true;
            }
            continue;
        }
        core->elapsed += core->unscaled ? clock.unscaledDeltaTime : clock.deltaTime;
        try {
            core->Goto(core->elapsed, false);
        } catch (const std::exception& e) {
            // A throwing callback ends its own tween only; the others run on.
            Log::Error("Unhandled exception in a tween callback: {0}", e.what());
            core->KillSilently();
        } catch (...) {
            Log::Error("Unhandled exception in a tween callback: (not a std::exception)");
            core->KillSilently();
        }
        ended = ended || core->state != TweenState::Active;
    }
    updating_ = false;
    if (ended) {
        Compact();
    }
}

void TweenSystem::Compact() {
    auto gone = [](const std::shared_ptr<TweenCore>& c) { return c->state != TweenState::Active || c->parent; };
    for (auto& c : active_) {
        // Nested tweens now belong to their sequence, which releases them when it ends.
        if (c->state != TweenState::Active && !c->parent) {
            c->Release();
        }
    }
    std::erase_if(active_, gone);
}

namespace {
// Ends a top-level tween: completed first when asked (a tween that loops for ever or completes
// later is then killed), otherwise killed without callbacks.
void End(TweenCore& core, bool complete) {
    if (complete) {
        core.Complete();
    }
    if (core.state == TweenState::Active && !core.CompletePending()) {
        core.KillSilently();
    }
}
} // namespace

int TweenSystem::Kill(const Object* target, bool complete) {
    if (!target) {
        return 0;
    }
    int killed = 0;
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore* core = active_[i].get();
        if (core->state != TweenState::Active || core->parent) {
            continue;
        }
        if (core->Targets(target)) {
            End(*core, complete);
            ++killed;
        } else {
            killed += core->KillNested(target);
        }
    }
    return killed;
}

int TweenSystem::KillAll(bool complete) {
    int killed = 0;
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore* core = active_[i].get();
        if (core->state != TweenState::Active || core->parent) {
            continue;
        }
        End(*core, complete);
        ++killed;
    }
    return killed;
}

int TweenSystem::ActiveCount() const {
    return static_cast<int>(std::count_if(active_.begin(), active_.end(),
                                          [](const auto& c) { return c->state == TweenState::Active && !c->parent; }));
}

bool TweenSystem::IsTweening(const Object* target) const {
    return target && std::any_of(active_.begin(), active_.end(), [target](const auto& c) {
               return c->state == TweenState::Active && !c->parent && c->Targets(target);
           });
}

void TweenSystem::OnShutdown(World&) {
    // Objects are about to be freed: end everything without running a callback.
    shutdown_ = true;
    for (auto& c : active_) {
        if (!c->parent) {
            c->KillSilently();
            c->Release();
        }
    }
    active_.clear();
}

} // namespace engine
