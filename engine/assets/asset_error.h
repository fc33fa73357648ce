#pragma once
/// Errors of the asset readers. Readers throw `AssetLoadError`; the package and the resource
/// loader catch it, write it as one error line and answer null.

#include <stdexcept>
#include <string>

namespace engine {

/// A file that cannot be loaded: which file, where in it (a JSON path such as
/// `$.root.children[2].components[0].speed`, empty when the cause concerns the whole file) and why.
class AssetLoadError : public std::runtime_error {
public:
    AssetLoadError(std::string file, std::string jsonPath, std::string cause);

    /// The file that does not load, as the package or resource root names it.
    const std::string& File() const { return file_; }
    /// Where in it (empty when the cause concerns the whole file).
    const std::string& JsonPath() const { return jsonPath_; }
    /// Why, in words.
    const std::string& Cause() const { return cause_; }
    /// The chain of files that referenced the failing one, outermost last
    /// ("Levels/Level1.prefab at $.root.components[0].sprite").
    const std::string& Referrers() const { return referrers_; }

    /// Records that `file` referenced the failing asset at `jsonPath` (called while the error
    /// travels out through the files that referenced it).
    void AddReferrer(const std::string& file, const std::string& jsonPath);

    /// "file: path: cause (referenced from ...)", the text of the error line.
    const char* what() const noexcept override { return message_.c_str(); }

private:
    void Compose();
    std::string file_;
    std::string jsonPath_;
    std::string cause_;
    std::string referrers_;
    std::string message_;
};

/// A reference that cannot be followed (no such asset, a prefab that includes itself, an asset of
/// another class). The reader that followed it turns it into an `AssetLoadError` with its own file
/// and JSON path.
class AssetReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace engine
