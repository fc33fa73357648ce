#pragma once
/// `Event<Args...>`: a multicast listener list. Handlers run synchronously in subscription order;
/// a raise calls the handlers present when it began; handlers may unsubscribe themselves or others
/// meanwhile (a removed handler that has not run yet is skipped). Handlers bound to an owner object
/// are dropped once the owner is destroyed. Main thread only.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a handler; returns its id for `Unsubscribe`.
    int Subscribe(Handler handler) { return Add(std::move(handler), nullptr); }
    /// Adds a handler that is dropped when `owner` is destroyed.
    int Subscribe(const Object* owner, Handler handler) {
        return Add(std::move(handler), owner ? owner->Life() : nullptr);
    }
    /// Removes the handler with this id (no effect for an unknown id).
    void Unsubscribe(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                entries_.erase(it);
                return;
            }
        }
    }
    /// Removes every handler.
    void Clear() {
        for (auto& e : entries_) {
            e->removed = true;
        }
        entries_.clear();
    }
    /// Calls the handlers present now, in subscription order.
    void Raise(Args... args) {
        if (entries_.empty()) {
            return;
        }
        auto snapshot = entries_;
        for (auto& e : snapshot) {
            if (e->removed) {
                continue;
            }
            if (e->owner && !e->owner->alive) {
                Unsubscribe(e->id);
                continue;
            }
            e->handler(args...);
        }
    }
    void operator()(Args... args) { Raise(std::forward<Args>(args)...); }
    /// Number of live handlers.
    int Count() const {
        int n = 0;
        for (auto& e : entries_) {
            n += (!e->owner || e->owner->alive) ? 1 : 0;
        }
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        int id;
        Handler handler;
        std::shared_ptr<LifeToken> owner;
        bool removed = false;
    };
    int Add(Handler handler, std::shared_ptr<LifeToken> owner) {
        int id = nextId_++;
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(handler), std::move(owner)}));
        return id;
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
};

} // namespace engine
