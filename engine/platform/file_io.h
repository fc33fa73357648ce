#pragma once
/// Files on the player's machine, written and read without trusting what is found there.
///
/// A write replaces its file atomically through a temporary file of its own (a unique name in the
/// same folder, created without following links), so two writers never collide and a link planted
/// in the folder cannot redirect the write. A read accepts only a regular file of bounded size, so
/// a FIFO or a device in the file's place fails at once instead of hanging or filling memory. A file
/// set aside gets a new number and never replaces another one. Failures throw std::system_error
/// naming the path. Main thread; everything runs synchronously.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace engine {

/// A file longer than the reader was willing to take (the error code is EFBIG).
class FileTooLargeError : public std::system_error {
public:
    FileTooLargeError(const std::string& path, std::size_t maxBytes);
};

/// Writes `bytes` to a new file "<path>.tmp.XXXXXX" in the same folder (never an existing name,
/// never through a link), flushes it to disk, renames it over `path` and syncs the folder. On failure
/// the temporary file is removed, `path` is as it was, and std::system_error names what failed.
/// The file is readable by everyone and writable by its owner (0644). After a successful write,
/// temporary files of this path that earlier writes left behind (a killed process) and that are
/// older than ten minutes are removed.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

/// The content of the regular file at `path` (a link to one is followed), or std::nullopt when
/// nothing exists there. Throws std::system_error for anything else in its place (a folder, a FIFO,
/// a device) and for read errors, and FileTooLargeError for a file longer than `maxBytes`. Never
/// blocks on a FIFO and never reads more than `maxBytes` + 1 bytes.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path, std::size_t maxBytes);

/// Moves the file at `path` aside as "<path><suffix>.<n>", n one more than the highest number
/// already set aside, without ever replacing a file. A file whose content equals one already set
/// aside is only removed (its copy is kept). Afterwards only the `keep` newest numbered files are
/// kept. Returns the name the content is kept under. Throws std::system_error when the file cannot
/// be moved; `path` is then untouched.
std::string SetFileAside(const std::string& path, const std::string& suffix, int keep);

} // namespace engine
