#include "engine/platform/file_io.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Temporary files of killed writes are removed once they are this old; a live write lasts
// milliseconds, so another process's file in the middle of its write is never touched.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(10);

[[noreturn]] void ThrowErrno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    // Closes now and reports the result (close can report a delayed write error).
    int Close() {
        int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

std::string ParentFolder(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

std::string FileName(const std::string& path) {
    return fs::path(path).filename().string();
}

void WriteAll(int fd, std::span<const std::uint8_t> bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno(errno, "cannot write " + path);
        }
        done += static_cast<std::size_t>(n);
    }
}

void SyncFolder(const std::string& folder) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) {
        ThrowErrno(errno, "cannot open folder " + folder + " to sync it");
    }
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) {
        ThrowErrno(errno, "cannot sync folder " + folder);
    }
}

// Temporary files an earlier write of `path` left behind: "<name>.tmp" and "<name>.tmp.*".
void RemoveStaleTemporaries(const std::string& path) {
    const std::string prefix = FileName(path) + ".tmp";
    std::error_code ec;
    for (fs::directory_iterator it(ParentFolder(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name != prefix && name.rfind(prefix + ".", 0) != 0) {
            continue;
        }
        std::error_code statError;
        const fs::file_status st = it->symlink_status(statError);
        if (statError || (!fs::is_regular_file(st) && !fs::is_symlink(st))) {
            continue; // a folder of that name is someone else's business
        }
        struct stat lst {};
        if (::lstat(it->path().c_str(), &lst) != 0) {
            continue;
        }
        const auto modified = std::chrono::system_clock::from_time_t(lst.st_mtime);
        if (std::chrono::system_clock::now() - modified >= kStaleTemporaryAge) {
            ::unlink(it->path().c_str()); // a link is removed itself, never what it points to
        }
    }
}

// Whether two files hold the same bytes (read in chunks; a size difference answers at once).
bool SameContent(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    const auto sa = fs::file_size(a, ec);
    if (ec) {
        return false;
    }
    const auto sb = fs::file_size(b, ec);
    if (ec || sa != sb) {
        return false;
    }
    Fd fa(::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    Fd fb(::open(b.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fa.Get() < 0 || fb.Get() < 0) {
        return false;
    }
    std::uint8_t ba[8192];
    std::uint8_t bb[8192];
    for (;;) {
        ssize_t na = ::read(fa.Get(), ba, sizeof ba);
        if (na < 0) {
            return false;
        }
        std::size_t got = 0;
        while (got < static_cast<std::size_t>(na)) {
            ssize_t nb = ::read(fb.Get(), bb + got, static_cast<std::size_t>(na) - got);
            if (nb <= 0) {
                return false;
            }
            got += static_cast<std::size_t>(nb);
        }
        if (!std::equal(ba, ba + na, bb)) {
            return false;
        }
        if (na == 0) {
            return true;
        }
    }
}

// The numbered files "<name><suffix>.<n>" next to `path`, by number.
std::map<unsigned long, fs::path> NumberedAside(const std::string& path, const std::string& suffix) {
    const std::string prefix = FileName(path) + suffix + ".";
    std::map<unsigned long, fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(ParentFolder(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        unsigned long n = 0;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        auto [p, err] = std::from_chars(first, last, n);
        if (err == std::errc() && p == last && *first != '0') {
            out[n] = it->path();
        }
    }
    return out;
}

// Renames `from` to `to` unless something exists at `to`; false (EEXIST) when it does.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        ThrowErrno(errno, "cannot move " + from + " to " + to);
    }
    // A file system without the no-replace rename: a hard link fails on an existing name as well.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) {
            return false;
        }
        ThrowErrno(errno, "cannot move " + from + " to " + to);
    }
    ::unlink(from.c_str());
    return true;
}

// What stands at a path, as an error names it.
const char* FileKindName(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO (named pipe)";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "something else";
}

} // namespace

FileTooLargeError::FileTooLargeError(const std::string& path, std::size_t maxBytes)
    : std::system_error(EFBIG, std::generic_category(),
                        "cannot read " + path + ": longer than the " + std::to_string(maxBytes) +
                            " bytes it may hold") {}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string tmp = path + ".tmp.XXXXXX";
    // mkostemp creates the file with O_EXCL: an existing name, a link included, is never opened.
    Fd fd(::mkostemp(tmp.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        ThrowErrno(errno, "cannot create a temporary file next to " + path);
    }
    try {
        // mkostemp makes the file private; the file it replaces was readable by everyone.
        if (::fchmod(fd.Get(), 0644) != 0) {
            ThrowErrno(errno, "cannot set the permissions of " + tmp);
        }
        WriteAll(fd.Get(), bytes, tmp);
        if (::fsync(fd.Get()) != 0) {
            ThrowErrno(errno, "cannot flush " + tmp + " to disk");
        }
        if (fd.Close() != 0) {
            ThrowErrno(errno, "cannot close " + tmp);
        }
        if (::rename(tmp.c_str(), path.c_str()) != 0) {
            ThrowErrno(errno, "cannot replace " + path);
        }
    } catch (...) {
        ::unlink(tmp.c_str());
        throw;
    }
    // The rename itself is durable only once the folder is synced.
    SyncFolder(ParentFolder(path));
    RemoveStaleTemporaries(path);
}

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        ThrowErrno(errno, "cannot open " + path);
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        ThrowErrno(errno, "cannot read " + path);
    }
    if (!S_ISREG(st.st_mode)) {
        ThrowErrno(S_ISDIR(st.st_mode) ? EISDIR : EINVAL,
                   "cannot read " + path + ": it is " + FileKindName(st.st_mode) + ", not a regular file");
    }
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        throw FileTooLargeError(path, maxBytes);
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno(errno, "cannot read " + path);
        }
        if (n == 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > maxBytes) { // it grew while being read
            throw FileTooLargeError(path, maxBytes);
        }
    }
    return bytes;
}

std::string SetFileAside(const std::string& path, const std::string& suffix, int keep) {
    std::map<unsigned long, fs::path> aside = NumberedAside(path, suffix);
    for (const auto& [n, kept] : aside) {
        if (SameContent(path, kept)) {
            if (::unlink(path.c_str()) != 0) {
                ThrowErrno(errno, "cannot remove " + path + " (its content is kept as " + kept.string() + ")");
            }
            return kept.string();
        }
    }
    unsigned long next = aside.empty() ? 1 : aside.rbegin()->first + 1;
    std::string target;
    for (;; ++next) {
        target = path + suffix + "." + std::to_string(next);
        if (RenameNoReplace(path, target)) {
            break;
        }
    }
    aside = NumberedAside(path, suffix);
    const std::size_t limit = static_cast<std::size_t>(std::max(1, keep));
    while (aside.size() > limit) {
        std::error_code ec;
        fs::remove(aside.begin()->second, ec);
        aside.erase(aside.begin());
    }
    return target;
}

} // namespace engine
