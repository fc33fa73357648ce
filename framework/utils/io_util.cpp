/*
 * Deletes, creates, copies and searches files and directories, and makes hex strings from MD5
 * digests. Copying and searching both demand an existing source directory, read its entries in
 * sorted order and call themselves for subdirectories. Deleting also takes care of the ".meta"
 * file lying beside an entry, and a missing target is simply skipped. The throwing std::filesystem
 * calls are used for the changes themselves, so a refused operation reaches the caller as an
 * exception. The two hash methods differ in letter case, length and treatment of the input.
 */
#include "framework/utils/io_util.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <filesystem>

#include <locale.h>

#include "engine/core/utf8.h"

namespace TorvaneFramework::Runtime::Utils {

namespace fs = std::filesystem;

namespace {

// Entries of a directory sorted by name, so every listing is reproducible.
std::vector<fs::directory_entry> SortedEntries(const fs::path& dir) {
    std::vector<fs::directory_entry> entries;
    // The iterator promises no order. Collecting first also means that entries created later,
    // while the caller works, are not in the list.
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
        // High half first, so the byte 0x3A gives "3A".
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
    // Created once and kept for the life of the process. If the locale is unavailable the handle
    // is null, and characters beyond ASCII then keep their case.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte tells the sequence length: 0xC3 gives 2. A continuation byte in lead
        // position gives 0 and is treated as invalid.
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        std::uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool valid = len > 0 && i + len <= text.size();
        for (std::size_t k = 1; valid && k < len; ++k) {
            auto c = static_cast<unsigned char>(text[i + k]);
            valid = (c & 0xC0) == 0x80;
            // Each continuation byte adds six bits: C3 89 gives 3, then 3 * 64 + 9 = 0xC9, which
            // lower-cases to 0xE9 and is written as C3 A9.
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!valid) {
            // Copies just one byte and resumes at the next, so a broken sequence can't swallow the
            // valid text after it.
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
        // Advances by the length read, since the lower-case form may take a different number of
        // bytes.
        i += len;
    }
    return out;
}

} // namespace

void IOUtil::DeleteFile(const std::string& path, bool deleteMeta) {
    std::error_code ec;
    // Looks at a link itself, not its target: a dangling link can still be deleted, and a link to
    // a directory is removed as a link.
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
    // Whatever already exists at the path counts, even a plain file; nothing is created then.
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
        // Throws when the directory still has entries, in which case the ".meta" file below is
        // left in place.
        fs::remove(sourceDir);
    }
    DeleteFile(sourceDir + ".meta", false);
}

void IOUtil::CopyDirectory(const std::string& sourceDir, const std::string& destinationDir, bool recursive,
                           const std::vector<std::string>& ignoredCharacters) {
    RequireDirectory(sourceDir);
    // Merges into an existing destination: files of the same name are overwritten, others there
    // remain.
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
        // Matches a substring anywhere in a file's name, so ".meta" skips "a.png.meta". Directory
        // names are not tested.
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
    // Subdirectories wait until this level is done, so its own files come before deeper ones in
    // the result. `files` is appended to, never cleared, which lets the recursion share one list.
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
        // Compares the whole directory name, unlike the substring test in CopyDirectory, and skips
        // everything beneath a match. The starting directory itself is not tested.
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
    // Keeps the middle 8 of the 16 digest bytes as 16 upper-case digits: "abc" gives
    // 3CD24FB0D6963F7D.
    return Hex(digest.data() + 4, 8, true);
}

std::string IOUtil::MD5ForPHP(std::string_view stringToHash) {
    // Lower-casing comes before hashing, so "ABC" and "abc" both give
    // 900150983cd24fb0d6963f7d28e17f72.
    std::string lower = ToLowerUtf8(stringToHash);
    auto digest = Md5(Bytes(lower));
    return Hex(digest.data(), digest.size(), false);
}

} // namespace TorvaneFramework::Runtime::Utils
