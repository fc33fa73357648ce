#pragma once
/// The framework's file toolbox: encrypted object files (the progress file is written and read only
/// through them), directory and file chores, and two MD5 string digests. Main thread; everything
/// runs synchronously.
///
/// Encrypted object file: AES-128-CBC with PKCS#7 padding over one MS-NRBF object graph, key = IV =
/// the 16 ASCII bytes of the key string; no header, length or checksum. Files are replaced
/// atomically: the new content goes to a temporary file of its own in the same folder, is flushed
/// to disk, and then renamed over the file, so a failed save leaves the previous file as it was.
/// Only a regular file of at most `kMaxObjectFileBytes` is read.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/file_io.h"
#include "framework/utils/crypto.h"
#include "framework/utils/decode_error.h"
#include "framework/utils/nrbf_binding.h"

namespace TorvaneFramework::Runtime::Utils {

/// Raised by CopyDirectory and FindFiles for a source directory that does not exist.
class DirectoryNotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IOUtil {
public:
    /// The longest encrypted object file that is read (a progress record takes a few kilobytes).
    static constexpr std::size_t kMaxObjectFileBytes = 4u << 20;

    /// Logs "SerializeObjectToFile:<fileName>", encrypts `obj` with `keyString` (16 printable ASCII
    /// characters) and replaces `fileName` atomically (engine::WriteFileAtomically). Throws
    /// std::invalid_argument for a bad key and std::system_error when the file cannot be written (the
    /// old file is then untouched).
    template <NrbfRootType T>
    static void SerializeObjectToFile(const std::string& fileName, const T& obj, std::string_view keyString) {
        engine::Log::Info("SerializeObjectToFile:{0}", fileName);
        thread_local std::vector<std::uint8_t> cipher;
        SerializeObjectToBytes(obj, keyString, cipher);
        engine::WriteFileAtomically(fileName, cipher);
    }

    /// Logs "DeserializeObjectFromFile:<fileName>" and reads the file back: std::nullopt when no
    /// file of that name exists; the object when it decrypts and decodes to a T. Throws CryptoError
    /// or NrbfError (messages start with the file name) for an empty, truncated or damaged file, a
    /// file written with another key, or a root of another class, and a DecodeError for a file
    /// longer than kMaxObjectFileBytes; std::system_error when the file cannot be read or is not a
    /// regular file (a folder, a FIFO, a device).
    template <NrbfRootType T>
    static std::optional<T> DeserializeObjectFromFile(const std::string& fileName, std::string_view keyString) {
        engine::Log::Info("DeserializeObjectFromFile:{0}", fileName);
        ValidateKeyString(keyString);
        std::optional<std::vector<std::uint8_t>> bytes;
        try {
            bytes = engine::ReadRegularFile(fileName, kMaxObjectFileBytes);
        } catch (const engine::FileTooLargeError&) {
            throw DecodeError(fileName + ": longer than the " + std::to_string(kMaxObjectFileBytes) +
                              " bytes an encrypted object file may hold");
        }
        if (!bytes) {
            return std::nullopt;
        }
        try {
            return DeserializeObjectFromBytes<T>(*bytes, keyString);
        } catch (const CryptoError& e) {
            throw e.WithPrefix(fileName + ": ");
        } catch (const NrbfError& e) {
            throw e.WithPrefix(fileName + ": ");
        }
    }

    /// The encrypted file content for `obj`, replacing the contents of `out`.
    template <NrbfRootType T>
    static void SerializeObjectToBytes(const T& obj, std::string_view keyString, std::vector<std::uint8_t>& out) {
        thread_local std::vector<std::uint8_t> plain;
        EncodeNrbf(obj, plain);
        AesCbcEncrypt(plain, keyString, out);
    }

    /// Decrypts and decodes encrypted file content. Throws CryptoError or NrbfError.
    template <NrbfRootType T>
    static T DeserializeObjectFromBytes(std::span<const std::uint8_t> bytes, std::string_view keyString) {
        thread_local std::vector<std::uint8_t> plain;
        AesCbcDecrypt(bytes, keyString, plain);
        return DecodeNrbf<T>(plain);
    }

    /// When `path` is an existing file: deletes it and logs "delete:<path>"; with `deleteMeta` also
    /// deletes "<path>.meta" when there is one. Nothing happens for a missing path.
    static void DeleteFile(const std::string& path, bool deleteMeta);

    /// Creates the directory (and missing parents) when it does not exist.
    static void CreateDirectory(const std::string& sourceDir);

    /// When the directory exists: deletes it (with its contents when `recursive`; a non-empty
    /// directory without `recursive` throws std::filesystem::filesystem_error), then
    /// DeleteFile("<sourceDir>.meta", false).
    static void DeleteDirectory(const std::string& sourceDir, bool recursive);

    /// Copies every file of `sourceDir` into `destinationDir` (created when missing), overwriting;
    /// a file whose name contains any of `ignoredCharacters` is skipped; with `recursive`, every
    /// subdirectory is copied the same way into a subdirectory of the same name. Throws
    /// DirectoryNotFoundError "源目录不存在: <full path>" when `sourceDir` does not exist.
    static void CopyDirectory(const std::string& sourceDir, const std::string& destinationDir, bool recursive,
                              const std::vector<std::string>& ignoredCharacters);

    /// Appends to `files` the path of every file of `sourceDir` whose name ends with `fileSuffix`,
    /// in name order, logging "file name:<name>" for each; with `recursive`, descends into each
    /// subdirectory (logging "newDestinationDir:<path>") except those named in `ignoreForders`
    /// (logging "ignoreForder:<name>"). Same error as CopyDirectory for a missing `sourceDir`.
    static void FindFiles(const std::string& sourceDir, const std::string& fileSuffix, std::vector<std::string>& files,
                          const std::vector<std::string>& ignoreForders, bool recursive);

    /// MD5 of the string's UTF-8 bytes; digest bytes 4 to 11 as 16 uppercase hexadecimal digits.
    static std::string MD5ForString(std::string_view str);

    /// MD5 of the UTF-8 bytes of the string in lower case; all 16 digest bytes as 32 lowercase
    /// hexadecimal digits.
    static std::string MD5ForPHP(std::string_view stringToHash);
};

} // namespace TorvaneFramework::Runtime::Utils
