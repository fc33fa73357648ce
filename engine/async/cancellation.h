#pragma once
/// Cancellation: a source that code cancels and tokens that waits watch. A cancelled wait ends
/// without an error (the awaiter answers false).

#include <memory>

namespace engine {

class CancellationToken {
public:
    CancellationToken() = default;
    /// True once the source has been cancelled (never for a default token).
    bool IsCancellationRequested() const { return flag_ && *flag_; }
    bool CanBeCanceled() const { return flag_ != nullptr; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<bool> flag) : flag_(std::move(flag)) {}
    std::shared_ptr<bool> flag_;
};

class CancellationTokenSource {
public:
    CancellationTokenSource() : flag_(std::make_shared<bool>(false)) {}
    CancellationToken Token() const { return CancellationToken(flag_); }
    void Cancel() { *flag_ = true; }
    bool IsCancellationRequested() const { return *flag_; }

private:
    std::shared_ptr<bool> flag_;
};

} // namespace engine
