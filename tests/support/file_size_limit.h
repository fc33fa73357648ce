#pragma once
// While one of these lives, no file of the process may grow past a few bytes: writes beyond the
// limit fail with EFBIG, as on a full disk. The signal such a write raises is ignored meanwhile.

#include <csignal>
#include <cstddef>

#include <sys/resource.h>

namespace testing_support {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes) {
        if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) {
            return;
        }
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
        if (!ok_) {
            std::signal(SIGXFSZ, oldHandler_);
        }
    }
    ~FileSizeLimit() { Lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    /// Whether the limit is in force.
    bool Active() const { return ok_; }
    /// Restores the previous limit (also done at the end of the object's life).
    void Lift() {
        if (ok_) {
            setrlimit(RLIMIT_FSIZE, &saved_);
            std::signal(SIGXFSZ, oldHandler_);
            ok_ = false;
        }
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

} // namespace testing_support
