#pragma once
/// `Task<T>`: a C++20 coroutine that runs on the main thread. It starts at once and runs until
/// its first wait; waits resume in step 4 of the frame. `co_await` a task to get its result;
/// `.Forget()` lets it run on its own.
///
/// Ownership: a task that is a member function of a component is owned by it (the promise sees
/// `*this`) and is dropped at its next resume point once the owner is destroyed — it never runs
/// on freed memory. Tasks started with `StartCoroutine` are dropped on deactivation too. An
/// exception that escapes a task nobody awaits is logged as unhandled and ends that task only.
///
/// House rules (g++ 12): no capturing coroutine lambdas (pass state as parameters); no braced
/// initialiser lists inside a `co_await` expression.

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/async/detail/promise_base.h"

namespace engine {

class Component;
class Behaviour;

/// Thrown from `co_await` of a task that was dropped or cancelled.
class TaskCanceled : public std::runtime_error {
public:
    TaskCanceled() : std::runtime_error("task canceled") {}
};

namespace detail {

template <class T> struct TaskState : TaskStateBase { std::optional<T> value; };
template <> struct TaskState<void> : TaskStateBase {};

// Ends a frame: wakes the awaiting task (symmetric transfer) and frees the frame.
struct FinalAwaiter {
    FinalAwaiter() {}
    bool await_ready() noexcept { return false; }
    template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        std::shared_ptr<TaskStateBase> state = h.promise().state;
        state->done = true;
        state->promise = nullptr;
        std::coroutine_handle<> cont = state->continuation;
        PromiseBase* contP = state->continuationPromise;
        state->continuation = {};
        state->continuationPromise = nullptr;
        h.destroy();
        if (!cont) {
            if (state->error && state->detached) {
                ReportUnhandled(*state);
            }
            return std::noop_coroutine();
        }
        if (contP && !contP->OwnerAllows()) {
            DropFrame(contP);
            return std::noop_coroutine();
        }
        return cont;
    }
    void await_resume() noexcept {}
};

template <class Promise> void InitOwner(Promise& p) {
    p.state = std::make_shared<TaskState<typename Promise::value_type>>();
    p.state->promise = &p;
}

template <class T, class Promise> struct PromiseCommon : PromiseBase {
    using value_type = T;
    PromiseCommon() { InitOwner(static_cast<Promise&>(*this)); }
    // Member coroutines of components: the component owns the task.
    template <class Self, class... Args> explicit PromiseCommon(Self& self, Args&&...) {
        InitOwner(static_cast<Promise&>(*this));
        if constexpr (std::is_base_of_v<Component, std::remove_cvref_t<Self>>) {
            SetOwner(const_cast<std::remove_cvref_t<Self>*>(&self));
        }
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { state->error = std::current_exception(); }
};

template <class T, class Promise> struct ReturnPart : PromiseCommon<T, Promise> {
    using PromiseCommon<T, Promise>::PromiseCommon;
    template <class U> void return_value(U&& v) {
        static_cast<TaskState<T>&>(*this->state).value.emplace(std::forward<U>(v));
    }
};
template <class Promise> struct ReturnPart<void, Promise> : PromiseCommon<void, Promise> {
    using PromiseCommon<void, Promise>::PromiseCommon;
    void return_void() {}
};

} // namespace detail

template <class T = void> class [[nodiscard]] Task {
public:
    struct promise_type : detail::ReturnPart<T, promise_type> {
        using detail::ReturnPart<T, promise_type>::ReturnPart;
        Task get_return_object() {
            this->handle = std::coroutine_handle<promise_type>::from_promise(*this);
            return Task(std::static_pointer_cast<detail::TaskState<T>>(this->state));
        }
    };

    Task() = default;
    Task(Task&&) noexcept = default;
    Task& operator=(Task&& o) noexcept {
        Release();
        state_ = std::move(o.state_);
        return *this;
    }
    ~Task() { Release(); }

    bool IsValid() const { return state_ != nullptr; }
    bool IsCompleted() const { return state_ && state_->done; }
    bool IsCanceled() const { return state_ && state_->canceled; }
    bool IsFaulted() const { return state_ && state_->error != nullptr; }
    /// The result of a completed task (throws TaskCanceled or the task's error otherwise).
    T Result() const {
        if (!state_ || state_->canceled || !state_->done) {
            throw TaskCanceled();
        }
        if (state_->error) {
            std::rethrow_exception(state_->error);
        }
        if constexpr (!std::is_void_v<T>) {
            return *state_->value;
        }
    }
    /// Lets the task run on its own; an error that ends it is logged.
    void Forget() { Release(); }
    /// Makes `owner` the task's owner: the task is dropped at its next wait once `owner` is gone.
    Task& WithOwner(Component* owner) {
        if (state_ && state_->promise) {
            state_->promise->SetOwner(owner);
        }
        return *this;
    }
    /// Drops the task on deactivation of its owner too (coroutine style).
    Task& DropOnDeactivate() {
        if (state_ && state_->promise) {
            state_->promise->dropOnDeactivate = true;
        }
        return *this;
    }

    struct Awaiter {
        explicit Awaiter(std::shared_ptr<detail::TaskState<T>> s) : state(std::move(s)) {}
        bool await_ready() const noexcept { return state->done; }
        template <class P> void await_suspend(std::coroutine_handle<P> h) {
            state->continuation = h;
            state->continuationPromise = &h.promise();
        }
        T await_resume() {
            if (state->canceled) {
                throw TaskCanceled();
            }
            if (state->error) {
                std::rethrow_exception(state->error);
            }
            if constexpr (!std::is_void_v<T>) {
                return std::move(*state->value);
            }
        }
        std::shared_ptr<detail::TaskState<T>> state;
    };
    Awaiter operator co_await() && { return Awaiter(std::move(state_)); }
    Awaiter operator co_await() & { return Awaiter(state_); }

private:
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}
    void Release() {
        if (state_) {
            // Nobody holds the task any more: it runs on as if forgotten.
            if (!state_->continuation) {
                state_->detached = true;
                if (state_->done && state_->error) {
                    detail::ReportUnhandled(*state_);
                }
            }
            state_.reset();
        }
    }
    std::shared_ptr<detail::TaskState<T>> state_;
};

/// Runs `task` as a coroutine of `owner`: it is dropped when the owner is destroyed or its object
/// is deactivated.
void StartCoroutine(Behaviour* owner, Task<> task);

} // namespace engine
