/*
 * Lists the files of a content folder, finds them by location or path, stores the list as JSON and
 * packs the files into one bundle per top-level folder. Scan and FromJson both add entries and
 * then call Finish, which sorts them and builds the two indexes that Find uses. The indexes hold
 * positions in the entry list, so any later change to the list needs another Finish.
 * BuildOfflinePackage scans with hashes, stops before writing if there is any problem, and then
 * writes the bundles, the manifest and last removes stale bundles.
 */
#include "engine/assets/package_manifest.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <xxhash.h>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/detail/bundle_file.h"
#include "engine/assets/detail/content_files.h"
#include "engine/core/utf8.h"
#include "engine/platform/file_io.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// ToJson writes this number and FromJson accepts no other, so raising it makes existing manifests
// unreadable until they are packed again.
constexpr int kFormat = 2;

// Always 16 digits with leading zeros, plus the terminator, hence 17 bytes: 255 gives
// "00000000000000ff". FromJson reads it back in base 16.
std::string Hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof(buf), "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string WithoutExtension(const std::string& path) {
    std::string ext = ExtensionOf(path);
    return path.substr(0, path.size() - ext.size());
}

} // namespace

// Throws only for a folder that does not exist or is not a directory; other trouble is added to
// `problems` and the scan goes on. An unreadable file is left out of the result. Without hashes no
// file is opened here, and the entries keep their default hash.
PackageManifest PackageManifest::Scan(const std::string& folder, const std::string& packageName,
                                      std::vector<std::string>& problems, bool withHashes) {
    PackageManifest m;
    m.packageName = packageName;
    std::error_code ec;
    fs::path root(folder);
    if (!fs::is_directory(root, ec)) {
        throw std::runtime_error("package folder " + folder + " does not exist");
    }
    for (const std::string& relative : detail::ListContentFiles(root, ec)) {
        fs::path file = root / relative;
        ManifestEntry e;
        e.path = relative;
        size_t slash = e.path.find('/');
        // The first folder names the bundle: "ui/icons/a.png" goes to "ui", and a file directly in
        // the root goes to "_root".
        e.bundle = slash == std::string::npos ? "_root" : e.path.substr(0, slash);
        e.location = StemOf(e.path);
        std::error_code sizeError;
        e.size = fs::file_size(file, sizeError);
        if (withHashes) {
            std::optional<std::vector<std::uint8_t>> bytes = detail::ReadContentFile(file);
            if (!bytes) {
                problems.push_back("cannot read " + file.string());
                continue;
            }
            // Replaces the size from the file system with the number of bytes read, so size and
            // hash describe the same content.
            e.size = bytes->size();
            e.hash = ContentHash64(bytes->data(), bytes->size());
        }
        m.Add(std::move(e));
    }
    if (ec) {
        problems.push_back("cannot list " + folder + ": " + ec.message());
    }
    m.Finish(&problems);
    return m;
}

// Sorting by path first makes the winner of a shared location the same on every run, since emplace
// keeps the entry that came first. With a null `problems` such clashes are resolved in the same
// way but not reported.
void PackageManifest::Finish(std::vector<std::string>* problems) {
    std::sort(entries_.begin(), entries_.end(),
              [](const ManifestEntry& a, const ManifestEntry& b) { return a.path < b.path; });
    byLocation_.clear();
    byPath_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const ManifestEntry& e = entries_[i];
        auto [it, added] = byLocation_.emplace(e.location, i);
        if (!added && problems) {
            problems->push_back("location \"" + e.location + "\" is used by " + entries_[it->second].path + " and " +
                                e.path + " (the first keeps it; address the other by its path)");
        }
        // Files each entry under its path with and without the extension. Of "a/x.json" and
        // "a/x.png", "a/x" finds the first. A path sorts before any longer path that begins with
        // it, so a file really named "a/x" is in place before a shortened path could take its key.
        byPath_.emplace(e.path, i);
        byPath_.emplace(WithoutExtension(e.path), i);
    }
}

// A location wins over a path of the same text. The pointer leads into the entry list and is good
// only while that list stays unchanged; nullptr means neither index has the key.
const ManifestEntry* PackageManifest::Find(std::string_view location) const {
    std::string key(location);
    if (auto it = byLocation_.find(key); it != byLocation_.end()) {
        return &entries_[it->second];
    }
    if (auto it = byPath_.find(key); it != byPath_.end()) {
        return &entries_[it->second];
    }
    return nullptr;
}

// The set removes repeats and sorts, so bundles are packed in name order.
std::vector<std::string> PackageManifest::Bundles() const {
    std::set<std::string> names;
    for (const ManifestEntry& e : entries_) {
        names.insert(e.bundle);
    }
    return {names.begin(), names.end()};
}

std::vector<const ManifestEntry*> PackageManifest::InBundle(std::string_view bundle) const {
    std::vector<const ManifestEntry*> out;
    for (const ManifestEntry& e : entries_) {
        if (e.bundle == bundle) {
            out.push_back(&e);
        }
    }
    return out;
}

std::string PackageManifest::ToJson() const {
    nlohmann::ordered_json j;
    j["package"] = packageName;
    j["format"] = kFormat;
    nlohmann::ordered_json assets = nlohmann::ordered_json::array();
    for (const ManifestEntry& e : entries_) {
        // A braced list in which each item is a pair led by a string becomes a JSON object. The
        // ordered type keeps the keys as listed here, so equal manifests give equal text.
        assets.push_back({{"location", e.location},
                          {"path", e.path},
                          {"bundle", e.bundle},
                          {"size", e.size},
                          {"hash", Hex(e.hash)}});
    }
    j["assets"] = std::move(assets);
    return j.dump(1);
}

// Every kind of bad input ends in a std::runtime_error starting with "malformed manifest". The
// presence and type of each value are checked before it is read.
PackageManifest PackageManifest::FromJson(std::string_view text) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("malformed manifest: ") + e.what());
    }
    // Only builds the exception; the `throw` stays with the caller.
    auto bad = [](const std::string& what) { return std::runtime_error("malformed manifest: " + what); };
    if (!j.is_object() || !j.contains("package") || !j["package"].is_string() || !j.contains("assets") ||
        !j["assets"].is_array()) {
        throw bad("needs \"package\" and \"assets\"");
    }
    if (!j.contains("format") || j["format"] != kFormat) {
        throw bad("unknown format (expected " + std::to_string(kFormat) + "); re-run shape-pack");
    }
    PackageManifest m;
    m.packageName = j["package"].get<std::string>();
    for (const auto& a : j["assets"]) {
        if (!a.is_object() || !a.contains("location") || !a["location"].is_string() || !a.contains("path") ||
            !a["path"].is_string() || !a.contains("bundle") || !a["bundle"].is_string() || !a.contains("size") ||
            !a["size"].is_number_unsigned() || !a.contains("hash") || !a["hash"].is_string()) {
            throw bad("an asset entry lacks location, path, bundle, size or hash");
        }
        ManifestEntry e;
        e.location = a["location"].get<std::string>();
        e.path = a["path"].get<std::string>();
        e.bundle = a["bundle"].get<std::string>();
        e.size = a["size"].get<std::uint64_t>();
        const std::string& h = a["hash"].get_ref<const std::string&>();
        // stoull stops at the first character that is not a hex digit, so "12zz" gives 0x12 with 2
        // of 4 characters used and is refused. Text with no digits or with too large a value makes
        // it throw a logic_error, caught below. The error from `bad` is a runtime_error and passes
        // that handler.
        try {
            size_t used = 0;
            e.hash = std::stoull(h, &used, 16);
            if (used != h.size()) {
                throw bad("hash \"" + h + "\"");
            }
        } catch (const std::logic_error&) {
            throw bad("hash \"" + h + "\"");
        }
        m.Add(std::move(e));
    }
    m.Finish();
    return m;
}

std::uint64_t ContentHash64(const std::uint8_t* data, size_t size) {
    return XXH3_64bits(data, size);
}

// BuildOfflinePackage recognises stale bundles by this extension, so the two have to change
// together.
std::string BundleFileName(std::string_view bundle) {
    return std::string(bundle) + ".bundle";
}

namespace {

// Whether `inner` is `outer` or lies somewhere below it (both made absolute, links resolved as far
// as the folders exist).
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(fs::absolute(inner), ec);
    const fs::path b = fs::weakly_canonical(fs::absolute(outer), ec);
    // Compares whole path components, so "/data/content2" is not taken to be inside
    // "/data/content", as a plain text prefix test would have it.
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty()) {
            continue; // a trailing separator
        }
        if (ai == a.end() || *ai != *bi) {
            return false;
        }
    }
    return true;
}

} // namespace

// Returns false with the reasons in `problems`. Pass that list in empty: entries already in it
// count as failures and stop the pack. `summary` may be null and is set only on success.
bool BuildOfflinePackage(const std::string& sourceFolder, const std::string& packageName, const std::string& outFolder,
                         std::vector<std::string>& problems, OfflinePackageSummary* summary) {
    // Packing into the source would pack its own bundles the next time; packing the output's own
    // folder would remove the source's files as stale bundles.
    if (IsWithin(outFolder, sourceFolder) || IsWithin(sourceFolder, outFolder)) {
        problems.push_back("the output folder " + outFolder + " and the source folder " + sourceFolder +
                           " overlap: packing must never read its own output");
        return false;
    }
    PackageManifest m;
    try {
        m = PackageManifest::Scan(sourceFolder, packageName, problems, /*withHashes=*/true);
    } catch (const std::exception& e) {
        problems.push_back(e.what());
        return false;
    }
    // The manifest is JSON text, which holds UTF-8 only.
    for (const ManifestEntry& e : m.Entries()) {
        if (!IsValidUtf8(e.path)) {
            problems.push_back("file name " + EscapeInvalidUtf8((fs::path(sourceFolder) / e.path).string()) +
                               " is not UTF-8 text; rename it");
        }
    }
    if (!IsValidUtf8(packageName)) {
        problems.push_back("the package name " + EscapeInvalidUtf8(packageName) + " is not UTF-8 text");
    }
    // Clashing locations reported by Scan stop the pack as well. Up to here nothing has been
    // written.
    if (!problems.empty()) {
        return false;
    }
    // Built before the first write, so a failure here leaves the output folder as it was.
    std::string manifestText;
    try {
        manifestText = m.ToJson() + "\n";
    } catch (const std::exception& e) {
        problems.push_back(std::string("cannot write the manifest: ") + e.what());
        return false;
    }
    std::error_code ec;
    fs::create_directories(outFolder, ec);
    if (ec) {
        problems.push_back("cannot create " + outFolder + ": " + ec.message());
        return false;
    }
    // Every file is written aside and renamed into place, so an interrupted pack leaves the files
    // of the previous one, never a truncated bundle or an empty manifest.
    OfflinePackageSummary done;
    std::set<std::string> written;
    try {
        for (const std::string& bundle : m.Bundles()) {
            // Holds the contents of one bundle at a time; they are released before the next bundle
            // is read.
            std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
            for (const ManifestEntry* e : m.InBundle(bundle)) {
                std::optional<std::vector<std::uint8_t>> bytes =
                    detail::ReadContentFile(fs::path(sourceFolder) / e->path);
                if (!bytes) {
                    problems.push_back("cannot read " + (fs::path(sourceFolder) / e->path).string());
                    return false;
                }
                files.emplace_back(e->path, std::move(*bytes));
            }
            const std::string file = BundleFileName(bundle);
            const std::vector<std::uint8_t> encoded = detail::BundleFile::Encode(files);
            WriteFileAtomically((fs::path(outFolder) / file).string(), encoded);
            written.insert(file);
            done.bundles += 1;
            done.assets += files.size();
            done.bytes += encoded.size();
        }
        // Written after all the bundles, so a new manifest never appears before the files it
        // lists.
        const auto* text = reinterpret_cast<const std::uint8_t*>(manifestText.data());
        WriteFileAtomically((fs::path(outFolder) / "manifest.json").string(), {text, manifestText.size()});
    } catch (const std::system_error& e) {
        problems.push_back(e.what());
        return false;
    }
    // Removes bundles of an earlier pack whose folder is gone, such as "audio.bundle" when only
    // "ui" is left. This waits until the new manifest is in place, because the old one may still
    // list them. Files with other extensions are not touched.
    for (auto& f : fs::directory_iterator(outFolder, ec)) {
        if (f.path().extension() == ".bundle" && !written.count(f.path().filename().string())) {
            fs::remove(f.path(), ec);
        }
    }
    if (summary) {
        *summary = done;
    }
    return true;
}

} // namespace engine
