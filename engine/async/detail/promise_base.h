#pragma once
// Shared parts of every task promise: the owner, the shared result state, and how a frame is
// dropped. Engine internal.

#include <coroutine>
#include <exception>
#include <memory>

#include "engine/core/ref.h"

namespace engine {
class Component;
}

namespace engine::detail {

struct PromiseBase;

struct TaskStateBase {
    bool done = false;
    bool canceled = false;
    bool detached = false; // nobody will await it: an error that ends it is logged
    bool errorReported = false;
    std::exception_ptr error;
    std::coroutine_handle<> continuation;
    PromiseBase* continuationPromise = nullptr;
    PromiseBase* promise = nullptr; // the running frame's promise, null once the frame is gone
    virtual ~TaskStateBase() = default;
};

struct PromiseBase {
    RefBase owner;
    bool hasOwner = false;
    bool dropOnDeactivate = false;
    std::shared_ptr<TaskStateBase> state;
    std::coroutine_handle<> handle;

    void SetOwner(Component* c);
    /// False when the owner has been destroyed (or deactivated, for coroutine-style tasks).
    bool OwnerAllows() const;
};

/// Reports an error that ended a task nobody awaits (once).
void ReportUnhandled(TaskStateBase& state);
/// Destroys a suspended frame without resuming it, and tells whoever awaits it.
void DropFrame(PromiseBase* promise);
/// Resumes `h` now when its owner allows it, or drops it.
void ResumeOrDrop(std::coroutine_handle<> h, PromiseBase* p);

} // namespace engine::detail
