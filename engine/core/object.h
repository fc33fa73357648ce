#pragma once
/// Base of everything that lives in a scene (game objects and components) and of assets.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// Shared life token: `Ref`s hold it so that they can tell, without touching the object, whether
/// it still lives. `alive` turns false the moment the object is destroyed (not when it is freed).
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// A process-unique id, never re-used.
    std::uint64_t InstanceId() const { return id_; }
    /// False once `Destroy` has been called on it (or on the object that owns it).
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }

    /// Marks the object dead: every `Ref` to it reads null from now on. Engine internal: game code
    /// calls `Destroy`, which also runs the lifecycle callbacks.
    void MarkDead() { life_->alive = false; }

private:
    std::string name_;
    std::shared_ptr<LifeToken> life_;
    std::uint64_t id_;
};

} // namespace engine
