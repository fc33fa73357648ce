#include "framework/utils/io_util.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/utf8.h"

namespace TorvaneFramework::Runtime::Utils {

namespace fs = std::filesystem;

namespace {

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

std::string ParentFolder(const std::string& fileName) {
    fs::path parent = fs::path(fileName).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Entries of a directory sorted by name, so every listing is reproducible.
std::vector<fs::directory_entry> SortedEntries(const fs::path& dir) {
    std::vector<fs::directory_entry> entries;
    for (const auto& e : fs::directory_iterator(dir)) {
        entries.push_back(e);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

void RequireDirectory(const std::string& dir) {
    if (!fs::is_directory(dir)) {
        throw DirectoryNotFoundError("源目录不存在: " + fs::absolute(dir).lexically_normal().string());
    }
}

std::string Hex(const std::uint8_t* bytes, std::size_t n, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    return out;
}

std::span<const std::uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Unicode lower case of UTF-8 text (the C.UTF-8 locale's simple case mapping, independent of the
// process locale). Bytes that are not valid UTF-8 are kept as they are.
std::string ToLowerUtf8(std::string_view text) {
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        std::uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool valid = len > 0 && i + len <= text.size();
        for (std::size_t k = 1; valid && k < len; ++k) {
            auto c = static_cast<unsigned char>(text[i + k]);
            valid = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!valid) {
            out += text[i];
            ++i;
            continue;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp + 32 : cp);
        } else {
            auto lower = utf8 != static_cast<locale_t>(nullptr)
                             ? static_cast<std::uint32_t>(towlower_l(static_cast<wint_t>(cp), utf8))
                             : cp;
            engine::AppendUtf8(out, lower);
        }
        i += len;
    }
    return out;
}

} // namespace

void IOUtil::WriteFileAtomically(const std::string& fileName, std::span<const std::uint8_t> bytes) {
    const std::string tmp = fileName + ".tmp";
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.Get() < 0) {
        ThrowErrno(errno, "cannot create " + tmp);
    }
    auto fail = [&](int error, const std::string& what) {
        fd.Close();
        ::unlink(tmp.c_str());
        ThrowErrno(error, what);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno, "cannot write " + tmp);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.Get()) != 0) {
        fail(errno, "cannot flush " + tmp + " to disk");
    }
    if (fd.Close() != 0) {
        int error = errno;
        ::unlink(tmp.c_str());
        ThrowErrno(error, "cannot close " + tmp);
    }
    if (::rename(tmp.c_str(), fileName.c_str()) != 0) {
        int error = errno;
        ::unlink(tmp.c_str());
        ThrowErrno(error, "cannot replace " + fileName);
    }
    // The rename itself is durable only once the folder is synced.
    const std::string folder = ParentFolder(fileName);
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) {
        ThrowErrno(errno, "cannot open folder " + folder + " to sync it");
    }
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) {
        ThrowErrno(errno, "cannot sync folder " + folder);
    }
}

std::optional<std::vector<std::uint8_t>> IOUtil::ReadFileIfExists(const std::string& fileName) {
    Fd fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        ThrowErrno(errno, "cannot open " + fileName);
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        ThrowErrno(errno, "cannot read " + fileName);
    }
    if (S_ISDIR(st.st_mode)) {
        ThrowErrno(EISDIR, "cannot read " + fileName);
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
    std::uint8_t chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno(errno, "cannot read " + fileName);
        }
        if (n == 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

void IOUtil::DeleteFile(const std::string& path, bool deleteMeta) {
    std::error_code ec;
    auto status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status) || fs::is_directory(status)) {
        return;
    }
    fs::remove(path);
    engine::Log::Info("delete:{0}", path);
    if (deleteMeta) {
        fs::remove(path + ".meta"); // false when there is none: not an error
    }
}

void IOUtil::CreateDirectory(const std::string& sourceDir) {
    if (!fs::exists(sourceDir)) {
        fs::create_directories(sourceDir);
    }
}

void IOUtil::DeleteDirectory(const std::string& sourceDir, bool recursive) {
    if (!fs::is_directory(sourceDir)) {
        return;
    }
    if (recursive) {
        fs::remove_all(sourceDir);
    } else {
        fs::remove(sourceDir);
    }
    DeleteFile(sourceDir + ".meta", false);
}

void IOUtil::CopyDirectory(const std::string& sourceDir, const std::string& destinationDir, bool recursive,
                           const std::vector<std::string>& ignoredCharacters) {
    RequireDirectory(sourceDir);
    fs::create_directories(destinationDir);
    for (const auto& entry : SortedEntries(sourceDir)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory()) {
            if (recursive) {
                CopyDirectory(entry.path().string(), (fs::path(destinationDir) / name).string(), true,
                              ignoredCharacters);
            }
            continue;
        }
        bool ignored = std::any_of(ignoredCharacters.begin(), ignoredCharacters.end(),
                                   [&](const std::string& s) { return name.find(s) != std::string::npos; });
        if (!ignored) {
            fs::copy_file(entry.path(), fs::path(destinationDir) / name, fs::copy_options::overwrite_existing);
        }
    }
}

void IOUtil::FindFiles(const std::string& sourceDir, const std::string& fileSuffix, std::vector<std::string>& files,
                       const std::vector<std::string>& ignoreForders, bool recursive) {
    RequireDirectory(sourceDir);
    std::vector<fs::directory_entry> subdirs;
    for (const auto& entry : SortedEntries(sourceDir)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory()) {
            subdirs.push_back(entry);
        } else if (name.ends_with(fileSuffix)) {
            files.push_back(entry.path().string());
            engine::Log::Info("file name:{0}", name);
        }
    }
    if (!recursive) {
        return;
    }
    for (const auto& dir : subdirs) {
        const std::string name = dir.path().filename().string();
        if (std::find(ignoreForders.begin(), ignoreForders.end(), name) != ignoreForders.end()) {
            engine::Log::Info("ignoreForder:{0}", name);
            continue;
        }
        engine::Log::Info("newDestinationDir:{0}", dir.path().string());
        FindFiles(dir.path().string(), fileSuffix, files, ignoreForders, true);
    }
}

std::string IOUtil::MD5ForString(std::string_view str) {
    auto digest = Md5(Bytes(str));
    return Hex(digest.data() + 4, 8, true);
}

std::string IOUtil::MD5ForPHP(std::string_view stringToHash) {
    std::string lower = ToLowerUtf8(stringToHash);
    auto digest = Md5(Bytes(lower));
    return Hex(digest.data(), digest.size(), false);
}

} // namespace TorvaneFramework::Runtime::Utils
