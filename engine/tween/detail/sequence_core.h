#pragma once
// The timeline behind a `Sequence` handle. Engine internal.

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/detail/tween_core.h"

namespace engine::detail {

class SequenceCore final : public TweenCore {
public:
    SequenceCore() { ease = Ease::Linear; }
    ~SequenceCore() override;

    struct Item {
        double start = 0.0;
        double length = 0.0;              // the child's delay plus all its rounds
        std::shared_ptr<TweenCore> tween; // null for a callback
        std::function<void()> callback;
        double last = -1.0; // the child's last applied position this round; -1: none
    };

    /// Places `child` at `at` seconds. Returns false (with an error logged) when it cannot be added.
    bool Insert(double at, std::shared_ptr<TweenCore> child, const char* what);
    void InsertCallback(double at, std::function<void()> fn);
    void AppendInterval(double seconds);
    void PrependInterval(double seconds);
    /// True (with an error logged) when the sequence can no longer change.
    bool Locked(const char* what) const;

    double lastInsert = 0.0; // where `Join` places its tween

    void Startup() override;
    void Seek(double from, double to, bool silent) override;
    void Rewind() override;
    void Release() override;
    int KillNested(const Object* o) override;

protected:
    void OnEnded() override;

private:
    // Moves the children from timeline point a to b (a may be -1: before the start of a round),
    // stopping at every start, end and callback on the way so that events happen in time order.
    void Move(double a, double b, bool silent);
    void Step(double from, double to, bool forward, bool silent);
    double RoundPoint(long long round, double local) const;

    std::vector<Item> items_;
    std::vector<double> marks_; // sorted starts, ends and callback times
};

} // namespace engine::detail
