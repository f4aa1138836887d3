#include "services/files/NativeFiles.h"

#include "services/files/NativeSteps.h"

#include <algorithm>
#include <utility>
#include <windows.h>

namespace velmora::native {

namespace {

// The errors a person may meet, in the same terms on both platforms, so that the words shown
// for them are the same; any other stays Windows' own.
std::error_code fromWindows(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return std::make_error_code(std::errc::resource_unavailable_try_again);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::make_error_code(std::errc::file_exists);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_WRITE_PROTECT:
        return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_DIRECTORY:
        return std::make_error_code(std::errc::not_a_directory);
    case ERROR_DIR_NOT_EMPTY:
        return std::make_error_code(std::errc::directory_not_empty);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return std::make_error_code(std::errc::invalid_argument);
    case ERROR_FILENAME_EXCED_RANGE:
        return std::make_error_code(std::errc::filename_too_long);
    case ERROR_NOT_SAME_DEVICE:
        return std::make_error_code(std::errc::cross_device_link);
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
        return std::make_error_code(std::errc::no_such_device);
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
        return std::make_error_code(std::errc::io_error);
    case ERROR_TOO_MANY_OPEN_FILES:
        return std::make_error_code(std::errc::too_many_files_open);
    default:
        return {static_cast<int>(error), std::system_category()};
    }
}

std::error_code lastError() {
    return fromWindows(::GetLastError());
}

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

DWORD shareModeFor(Lock lock) {
    // Deleting and renaming stay allowed, so that a conversion can move aside the tables it
    // holds and a file being written can be put in place while it is held.
    return lock == Lock::Exclusive ? FILE_SHARE_DELETE
                                   : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
}

DWORD creationFor(Creation creation) {
    switch (creation) {
    case Creation::New:
        return CREATE_NEW;
    case Creation::NewOrTruncated:
        return CREATE_ALWAYS;
    case Creation::Existing:
        break;
    }
    return OPEN_EXISTING;
}

// Windows refuses a path of MAX_PATH characters or more unless it is written in its own long
// form, "\\?\C:\..." (or "\\?\UNC\server\share\..."), which it then takes as it stands: that
// form is made from the full path, once Windows' own reading of it has resolved "." and ".."
// and dropped trailing spaces and dots. A shorter path is passed as given, as every program
// passes it. A folder's own limit is 12 characters shorter, room for a file's 8.3 name.
constexpr std::size_t kLongPath = MAX_PATH - 12;

std::wstring fullPathText(const std::wstring& given) {
    std::wstring full(given.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()),
                                                full.data(), nullptr);
        if (length == 0) {
            return given;
        }
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

bool isLongForm(const std::wstring& path) {
    return path.starts_with(L"\\\\?\\");
}

std::wstring systemPath(const std::filesystem::path& path) {
    const std::wstring& given = path.native();
    if (isLongForm(given)) {
        return given;
    }
    const std::wstring full = fullPathText(given);
    if (full.size() < kLongPath) {
        return given;
    }
    if (full.starts_with(L"\\\\")) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

// A virus scanner or an indexer often opens a file that has just been written, for a moment,
// without letting it be renamed or removed: the change is tried again for a short while (about
// two seconds) before it fails.
template <typename Change> std::error_code retriedWhileHeld(Change&& change) {
    constexpr int kAttempts = 20;
    for (int attempt = 1;; ++attempt) {
        if (change()) {
            return {};
        }
        const DWORD error = ::GetLastError();
        const bool heldForAMoment = error == ERROR_SHARING_VIOLATION ||
                                    error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
        if (!heldForAMoment || attempt == kAttempts) {
            return fromWindows(error);
        }
        ::Sleep(100);
    }
}

std::error_code move(const std::filesystem::path& from, const std::filesystem::path& to,
                     DWORD flags) {
    return retriedWhileHeld(
        [&] { return ::MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(), flags); });
}

} // namespace

EntryKind entryKind(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return EntryKind::None;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return EntryKind::Link;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return EntryKind::Folder;
    }
    return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? EntryKind::Other : EntryKind::File;
}

EntryKind reachedKind(const std::filesystem::path& path) {
    // Opened as its target, so that a link to nothing is nothing; only its information is read.
    HANDLE handle = ::CreateFileW(systemPath(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // What cannot be opened even so is judged by its attributes, where it has any; a link
        // that cannot be followed reaches nothing.
        const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return EntryKind::None;
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return EntryKind::Folder;
        }
        return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? EntryKind::Other : EntryKind::File;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool read = ::GetFileInformationByHandle(handle, &information) != 0;
    const DWORD type = ::GetFileType(handle);
    ::CloseHandle(handle);
    if (!read || type != FILE_TYPE_DISK) {
        return EntryKind::Other;
    }
    return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::Folder
                                                                          : EntryKind::File;
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
    // No access asked: only the file's information is read, whoever holds the file. Backup
    // semantics let a folder be opened too.
    HANDLE handle = ::CreateFileW(systemPath(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool read = ::GetFileInformationByHandle(handle, &information) != 0;
    ::CloseHandle(handle);
    if (!read) {
        return std::nullopt;
    }
    return FileIdentity{.volume = information.dwVolumeSerialNumber,
                        .file = (std::uint64_t{information.nFileIndexHigh} << 32) |
                                information.nFileIndexLow};
}

bool sameEntryName(const std::filesystem::path& a, const std::filesystem::path& b) {
    return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

File File::open(const std::filesystem::path& path, const OpenOptions& options,
                std::error_code& error) {
    error.clear();
    // A folder cannot be opened as a file here; it is said so, as elsewhere.
    const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        options.creation == Creation::Existing) {
        error = std::make_error_code(std::errc::is_a_directory);
        return {};
    }
    if (!options.followLink && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return {};
    }
    const DWORD access = GENERIC_READ | (options.write ? GENERIC_WRITE : 0);
    const DWORD flags =
        FILE_ATTRIBUTE_NORMAL | (options.followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE handle = INVALID_HANDLE_VALUE;
    const auto openFile = [&] {
        handle = ::CreateFileW(systemPath(path).c_str(), access, shareModeFor(options.lock),
                               nullptr, creationFor(options.creation), flags, nullptr);
        return handle == INVALID_HANDLE_VALUE ? lastError() : std::error_code();
    };
    error = options.creation == Creation::Existing ? openFile()
                                                   : steps::change("create", path, openFile);
    if (error) {
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
        }
        return {};
    }
    File file(reinterpret_cast<std::intptr_t>(handle), false, 0);
    BY_HANDLE_FILE_INFORMATION information{};
    LARGE_INTEGER size{};
    if (::GetFileType(handle) == FILE_TYPE_DISK &&
        ::GetFileInformationByHandle(handle, &information) && ::GetFileSizeEx(handle, &size)) {
        if (!options.followLink &&
            (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            return {};
        }
        file.regular_ = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        file.size_ = static_cast<std::uint64_t>(size.QuadPart);
    }
    return file;
}

std::error_code File::read(char* buffer, std::size_t count, std::size_t& got) {
    DWORD read = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    if (!::ReadFile(handleOf(handle_), buffer, ask, &read, nullptr)) {
        got = 0;
        return lastError();
    }
    got = read;
    return {};
}

std::error_code File::write(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(handleOf(handle_), bytes.data(), ask, &written, nullptr)) {
            return lastError();
        }
        if (written == 0) {
            return std::make_error_code(std::errc::io_error);
        }
        bytes.remove_prefix(written);
    }
    return {};
}

std::error_code File::seek(std::uint64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(handleOf(handle_), to, nullptr, FILE_BEGIN) ? std::error_code()
                                                                          : lastError();
}

std::error_code File::syncToDisk() {
    return ::FlushFileBuffers(handleOf(handle_)) ? std::error_code() : lastError();
}

std::error_code File::close() {
    if (handle_ == -1) {
        return {};
    }
    return ::CloseHandle(handleOf(std::exchange(handle_, -1))) ? std::error_code() : lastError();
}

std::error_code renameNoReplace(const std::filesystem::path& from,
                                const std::filesystem::path& to) {
    return steps::change("rename", from, to, [&] { return move(from, to, 0); });
}

std::error_code renameReplacing(const std::filesystem::path& from,
                                const std::filesystem::path& to) {
    return steps::change("replace", from, to,
                         [&] { return move(from, to, MOVEFILE_REPLACE_EXISTING); });
}

std::error_code removeFile(const std::filesystem::path& path) {
    return steps::change("remove", path, [&] {
        // A read-only file is refused at once: waiting would not change its mark.
        const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            return std::make_error_code(std::errc::permission_denied);
        }
        return retriedWhileHeld([&] { return ::DeleteFileW(systemPath(path).c_str()); });
    });
}

bool isReadOnly(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::optional<std::chrono::seconds> timeSinceChanged(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(systemPath(path).c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) {
        return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
    };
    // File times count 100-nanosecond ticks.
    const std::uint64_t changed = ticks(data.ftLastWriteTime);
    const std::uint64_t current = ticks(now);
    return std::chrono::seconds(current > changed ? (current - changed) / 10'000'000 : 0);
}

void clearReadOnly(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        ::SetFileAttributesW(systemPath(path).c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
}

std::error_code makeFolder(const std::filesystem::path& path) {
    return steps::change("mkdir", path, [&] {
        return ::CreateDirectoryW(systemPath(path).c_str(), nullptr) ? std::error_code()
                                                                     : lastError();
    });
}

std::error_code removeEmptyFolder(const std::filesystem::path& path) {
    return steps::change("rmdir", path, [&] {
        return ::RemoveDirectoryW(systemPath(path).c_str()) ? std::error_code() : lastError();
    });
}

// NTFS flushes a folder's entries when asked through a handle on the folder. Where that cannot
// be done (FAT, some network shares) nothing more can: NTFS's own log still keeps the renames in
// the order they were made, which is what a recovery needs, so the attempt is all there is.
std::error_code syncFolder(const std::filesystem::path& folder) {
    return steps::change("flush", folder, [&] {
        HANDLE handle = ::CreateFileW(systemPath(folder).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            ::FlushFileBuffers(handle);
            ::CloseHandle(handle);
        }
        return std::error_code();
    });
}

std::error_code listFolder(const std::filesystem::path& folder,
                           std::vector<std::filesystem::path>& names) {
    names.clear();
    std::wstring pattern = systemPath(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') {
        pattern += L'\\';
    }
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return lastError();
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.emplace_back(std::wstring(name));
        }
    } while (::FindNextFileW(search, &found));
    const DWORD ended = ::GetLastError();
    ::FindClose(search);
    if (ended != ERROR_NO_MORE_FILES) {
        names.clear();
        return fromWindows(ended);
    }
    return {};
}

std::filesystem::path effectivePath(const std::filesystem::path& path) {
    std::wstring given = path.native();
    if (isLongForm(given)) {
        return path;
    }
    // A name made only of dots ("." or "..") is no name to trim, nor is a drive's root.
    const std::size_t nameStart = given.find_last_of(L"\\/:") + 1;
    const std::wstring_view name = std::wstring_view(given).substr(nameStart);
    if (name.find_first_not_of(L'.') == std::wstring_view::npos) {
        return path;
    }
    while (given.size() > nameStart && (given.back() == L' ' || given.back() == L'.')) {
        given.pop_back();
    }
    return given.size() > nameStart ? std::filesystem::path(given) : path;
}

std::filesystem::path currentRoot() {
    return std::filesystem::current_path().root_path();
}

} // namespace velmora::native
