#pragma once
/// The manifest of an asset package: every asset's location, path, bundle, size and checksum.
/// Editor-simulation mode builds it from the package folder at start-up; the pack tool
/// (`shape-pack`) writes it, with one bundle file per bundle, for offline mode.
///
/// Locations are file names without extension and must be unique in a package; an asset can
/// also be addressed by its path without extension ("Levels/Level1") or with it. Bundles are
/// the top-level folders; files at the top of the package go to the bundle "_root". Hidden files
/// (names starting with '.') are not assets. Assets are ordered by path, byte by byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_info.h"

namespace engine {

struct ManifestEntry {
    /// File name without extension.
    std::string location;
    /// Path inside the package, with extension.
    std::string path;
    /// Top-level folder, or "_root".
    std::string bundle;
    /// Bytes.
    std::uint64_t size = 0;
    /// ContentHash64 of the bytes (offline packages; 0 when not computed).
    std::uint64_t hash = 0;
};

class PackageManifest {
public:
    /// The package the manifest describes.
    std::string packageName;

    /// Scans a package folder. Duplicate locations are reported in `problems` (the first file in
    /// path order keeps the location; both stay reachable by path). `withHashes` reads every file.
    static PackageManifest Scan(const std::string& folder, const std::string& packageName,
                                std::vector<std::string>& problems, bool withHashes = false);
    /// Parses a manifest file's text; throws std::runtime_error on a malformed one.
    static PackageManifest FromJson(std::string_view text);
    /// The manifest file's text.
    std::string ToJson() const;

    /// Adds an entry (kept in path order by Finish()).
    void Add(ManifestEntry entry) { entries_.push_back(std::move(entry)); }
    /// Sorts the entries and builds the look-up tables; reports duplicate locations.
    void Finish(std::vector<std::string>* problems = nullptr);

    /// The entry for a location, a path without extension or a path; null when unknown.
    const ManifestEntry* Find(std::string_view location) const;
    /// Every entry, in path order.
    const std::vector<ManifestEntry>& Entries() const { return entries_; }
    /// The bundle names in order.
    std::vector<std::string> Bundles() const;
    /// The entries of one bundle, in path order.
    std::vector<const ManifestEntry*> InBundle(std::string_view bundle) const;
    /// The asset info of an entry.
    AssetInfo InfoOf(const ManifestEntry& e) const { return AssetInfo{packageName, e.location, e.path, e.bundle}; }

private:
    std::vector<ManifestEntry> entries_;
    std::unordered_map<std::string, size_t> byLocation_;
    std::unordered_map<std::string, size_t> byPath_;
};

/// The checksum that offline packages keep for every file: XXH3 64 (seed 0) of a byte range. A
/// fast hash, because every read of a bundle is checked against it: it runs at about 15 GB/s,
/// where FNV-1a took 6 ms of every start-up for the runner's 4.8 MB bundle.
std::uint64_t ContentHash64(const std::uint8_t* data, size_t size);
/// The bundle file name of a bundle ("Levels" -> "Levels.bundle").
std::string BundleFileName(std::string_view bundle);

/// What an offline package build wrote.
struct OfflinePackageSummary {
    std::size_t bundles = 0;
    std::size_t assets = 0;
    /// Bytes of the bundle files together.
    std::uint64_t bytes = 0;
};

/// Writes an offline package: one bundle file per bundle and `manifest.json`, into `outFolder`
/// (created; stale bundle files of the package removed). Each file is written aside and renamed
/// into place, the manifest last. Returns false and fills `problems`, writing nothing, when the
/// source has duplicate locations or a file name that is not UTF-8, or when the two folders overlap
/// (packing never reads its own output); false with the cause when a file cannot be read or
/// written. `summary`, when given, receives what was written.
bool BuildOfflinePackage(const std::string& sourceFolder, const std::string& packageName, const std::string& outFolder,
                         std::vector<std::string>& problems, OfflinePackageSummary* summary = nullptr);

} // namespace engine
