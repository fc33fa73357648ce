#include "engine/assets/package_manifest.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/detail/bundle_file.h"
#include "engine/assets/detail/content_files.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr int kFormat = 1;

bool ReadFile(const fs::path& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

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
        e.bundle = slash == std::string::npos ? "_root" : e.path.substr(0, slash);
        e.location = StemOf(e.path);
        std::error_code sizeError;
        e.size = fs::file_size(file, sizeError);
        if (withHashes) {
            std::vector<std::uint8_t> bytes;
            if (!ReadFile(file, bytes)) {
                problems.push_back("cannot read " + file.string());
                continue;
            }
            e.size = bytes.size();
            e.hash = Fnv1a64(bytes.data(), bytes.size());
        }
        m.Add(std::move(e));
    }
    if (ec) {
        problems.push_back("cannot list " + folder + ": " + ec.message());
    }
    m.Finish(&problems);
    return m;
}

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
        byPath_.emplace(e.path, i);
        byPath_.emplace(WithoutExtension(e.path), i);
    }
}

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
        assets.push_back({{"location", e.location},
                          {"path", e.path},
                          {"bundle", e.bundle},
                          {"size", e.size},
                          {"hash", Hex(e.hash)}});
    }
    j["assets"] = std::move(assets);
    return j.dump(1);
}

PackageManifest PackageManifest::FromJson(std::string_view text) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("malformed manifest: ") + e.what());
    }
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

std::uint64_t Fnv1a64(const std::uint8_t* data, size_t size) {
    std::uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::string BundleFileName(std::string_view bundle) {
    return std::string(bundle) + ".bundle";
}

bool BuildOfflinePackage(const std::string& sourceFolder, const std::string& packageName, const std::string& outFolder,
                         std::vector<std::string>& problems) {
    PackageManifest m;
    try {
        m = PackageManifest::Scan(sourceFolder, packageName, problems, /*withHashes=*/true);
    } catch (const std::exception& e) {
        problems.push_back(e.what());
        return false;
    }
    if (!problems.empty()) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(outFolder, ec);
    if (ec) {
        problems.push_back("cannot create " + outFolder + ": " + ec.message());
        return false;
    }
    std::set<std::string> written;
    for (const std::string& bundle : m.Bundles()) {
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
        for (const ManifestEntry* e : m.InBundle(bundle)) {
            std::vector<std::uint8_t> bytes;
            if (!ReadFile(fs::path(sourceFolder) / e->path, bytes)) {
                problems.push_back("cannot read " + e->path);
                return false;
            }
            files.emplace_back(e->path, std::move(bytes));
        }
        std::string file = BundleFileName(bundle);
        if (!detail::BundleFile::Write((fs::path(outFolder) / file).string(), files)) {
            problems.push_back("cannot write " + (fs::path(outFolder) / file).string());
            return false;
        }
        written.insert(file);
    }
    for (auto& f : fs::directory_iterator(outFolder, ec)) {
        if (f.path().extension() == ".bundle" && !written.count(f.path().filename().string())) {
            fs::remove(f.path(), ec);
        }
    }
    std::ofstream out(fs::path(outFolder) / "manifest.json", std::ios::trunc);
    out << m.ToJson() << "\n";
    if (!out) {
        problems.push_back("cannot write " + (fs::path(outFolder) / "manifest.json").string());
        return false;
    }
    return true;
}

} // namespace engine
