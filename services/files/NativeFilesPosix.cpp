/*
 * Implements the native file calls with POSIX and Linux system calls, passing each path as its
 * native byte string and reporting every failure as an error_code built from errno. Calls that
 * change the file system (creating, renaming, removing, making or removing folders, flushing a
 * folder) run their system call inside steps::change with a verb and the paths; queries and the
 * opening of an existing file call the system directly. File::open takes its flock and record
 * locks only after fstat shows a regular file, and records that kind and the size once, at
 * opening.
 */
#include "services/files/NativeFiles.h"

#include "services/files/NativeSteps.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velmora::native {

namespace {

// Must be called straight after the failing call, before anything else can change errno.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

// Both kinds of lock refusal report this one code, so a held file reads the same whichever lock
// refused it.
std::error_code heldElsewhere() {
    return std::make_error_code(std::errc::resource_unavailable_try_again);
}

// The handle field holds the descriptor; -1 means no descriptor.
int descriptor(std::intptr_t handle) {
    return static_cast<int>(handle);
}

// Programs lock files in different ways that do not see each other on Linux: flock() (what
// another Velmora takes) and record locks (lockf()/fcntl(), what programs running under a
// Windows compatibility layer take). Both are taken, so that a holder of either kind is seen.
// Open-file-description record locks are used because they belong to this descriptor alone:
// classic record locks would be dropped when any other descriptor of the file is closed.
std::error_code takeLocks(int fd, Lock lock, bool writable) {
    const bool exclusive = lock == Lock::Exclusive;
    // LOCK_NB keeps the call from waiting: EWOULDBLOCK means another holder has a conflicting
    // flock.
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? heldElsewhere() : lastError();
    }
    struct flock region {};
    // A write lock needs a descriptor open for writing; on a read-only file a read lock still
    // keeps every writer's lock out.
    region.l_type = exclusive && writable ? F_WRLCK : F_RDLCK;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    region.l_len = 0; // the whole file, however it grows
    if (::fcntl(fd, F_OFD_SETLK, &region) != 0) {
        // fcntl reports a conflicting record lock as either EAGAIN or EACCES. When this fails, the
        // flock taken above stays until the descriptor closes, which happens as open's File goes
        // on its error return.
        return errno == EAGAIN || errno == EACCES ? heldElsewhere() : lastError();
    }
    return {};
}

std::error_code syncPath(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return lastError();
    }
    // The fsync result is taken before close, so close cannot change the errno it reports.
    const std::error_code error = ::fsync(fd) == 0 ? std::error_code() : lastError();
    ::close(fd);
    return error;
}

} // namespace

// lstat looks at the link itself; any failure, a missing entry or a refused search alike, reads as
// None.
EntryKind entryKind(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return EntryKind::None;
    }
    if (S_ISLNK(status.st_mode)) {
        return EntryKind::Link;
    }
    if (S_ISDIR(status.st_mode)) {
        return EntryKind::Folder;
    }
    return S_ISREG(status.st_mode) ? EntryKind::File : EntryKind::Other;
}

// stat follows links, so a link to nothing is None and the result is never Link.
EntryKind reachedKind(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return EntryKind::None;
    }
    if (S_ISDIR(status.st_mode)) {
        return EntryKind::Folder;
    }
    return S_ISREG(status.st_mode) ? EntryKind::File : EntryKind::Other;
}

// Follows links, as stat does: a link and its target give one identity.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{.volume = static_cast<std::uint64_t>(status.st_dev),
                        .file = static_cast<std::uint64_t>(status.st_ino)};
}

// Linux names are bytes; "A.DBF" and "a.dbf" are two entries.
bool sameEntryName(const std::filesystem::path& a, const std::filesystem::path& b) {
    return a.native() == b.native();
}

File File::open(const std::filesystem::path& path, const OpenOptions& options,
                std::error_code& error) {
    error.clear();
    // O_NONBLOCK keeps the open of a pipe without a writer from waiting; O_NOCTTY keeps a terminal
    // opened here from becoming this process's controlling terminal.
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (options.write ? O_RDWR : O_RDONLY);
    flags |= options.creation == Creation::New              ? O_CREAT | O_EXCL
             : options.creation == Creation::NewOrTruncated ? O_CREAT | O_TRUNC
                                                            : 0;
    // With O_NOFOLLOW a link at the path fails with ELOOP.
    flags |= options.followLink ? 0 : O_NOFOLLOW;
    int fd = -1;
    const auto openFile = [&] {
        // 0666 is narrowed by the process umask, for example to 0644 under umask 022.
        fd = ::open(path.c_str(), flags, 0666);
        return fd < 0 ? lastError() : std::error_code();
    };
    error = options.creation == Creation::Existing ? openFile()
                                                   : steps::change("create", path, openFile);
    if (error) {
        // No File owns the descriptor yet, so one that was opened is closed here whatever reported
        // the error.
        if (fd >= 0) {
            ::close(fd);
        }
        return {};
    }
    // From here the File owns the descriptor, so each return of an empty File below closes it with
    // this object.
    File file(fd, false, 0);
    struct stat status {};
    // fstat on the descriptor, not the path, so kind and size are those of what was opened even if
    // the path changes afterward.
    if (::fstat(fd, &status) != 0) {
        error = lastError();
        return {};
    }
    file.regular_ = S_ISREG(status.st_mode);
    file.size_ = static_cast<std::uint64_t>(status.st_size);
    if (file.regular_ && options.lock != Lock::None) {
        // A read-only descriptor takes a read record lock, which still shuts out writers' locks.
        error = takeLocks(fd, options.lock, options.write);
        if (error) {
            return {};
        }
    }
    return file;
}

std::error_code File::read(char* buffer, std::size_t count, std::size_t& got) {
    for (;;) {
        // One read may bring fewer than count bytes; LockedFile::read loops to fill its buffer.
        const ssize_t result = ::read(descriptor(handle_), buffer, count);
        if (result >= 0) {
            got = static_cast<std::size_t>(result);
            return {};
        }
        // A signal arriving during the read is no failure: the read is made again.
        if (errno != EINTR) {
            got = 0;
            return lastError();
        }
    }
}

std::error_code File::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor(handle_), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return lastError();
        }
        // A write of zero bytes with bytes left would loop forever, so it is reported as an I/O
        // error.
        if (written == 0) {
            return std::make_error_code(std::errc::io_error);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code File::seek(std::uint64_t offset) {
    if (::lseek(descriptor(handle_), static_cast<off_t>(offset), SEEK_SET) < 0) {
        return lastError();
    }
    return {};
}

std::error_code File::syncToDisk() {
    return ::fsync(descriptor(handle_)) == 0 ? std::error_code() : lastError();
}

std::error_code File::close() {
    if (handle_ < 0) {
        return {};
    }
    // handle_ becomes -1 before the close, so a second close, or the destructor, finds nothing to
    // do.
    const int result = ::close(descriptor(std::exchange(handle_, -1)));
    // The descriptor is gone even when close reports an error; EINTR loses nothing written.
    return result == 0 || errno == EINTR ? std::error_code() : lastError();
}

std::error_code renameNoReplace(const std::filesystem::path& from,
                                const std::filesystem::path& to) {
    return steps::change("rename", from, to, [&] {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return std::error_code();
        }
        const std::error_code error = lastError();
        // EINVAL or ENOSYS means the file system or kernel cannot honour RENAME_NOREPLACE; every
        // other error, EEXIST included, is returned as it is.
        if (error != std::errc::invalid_argument && error != std::errc::function_not_supported) {
            return error;
        }
        // A file system that cannot refuse to replace: the check and the rename are then two
        // steps.
        if (entryKind(to) != EntryKind::None) {
            return std::make_error_code(std::errc::file_exists);
        }
        return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
    });
}

std::error_code renameReplacing(const std::filesystem::path& from,
                                const std::filesystem::path& to) {
    return steps::change("replace", from, to, [&] {
        // rename replaces a file at `to` in one step, as renameReplacing promises.
        return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
    });
}

std::error_code removeFile(const std::filesystem::path& path) {
    return steps::change("remove", path, [&] {
        // unlink removes a link itself, never its target.
        return ::unlink(path.c_str()) == 0 ? std::error_code() : lastError();
    });
}

bool isReadOnly(const std::filesystem::path& path) {
    struct stat status {};
    // lstat means a link is never regular here and so never read-only; mode 0444 is read-only,
    // 0644 is not.
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

void clearReadOnly(const std::filesystem::path&) {}

std::optional<std::chrono::seconds> timeSinceChanged(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    const std::time_t now = std::time(nullptr);
    // A change time after the clock's now, for example five seconds ahead, gives zero, not a
    // negative span.
    return std::chrono::seconds(std::max<std::time_t>(now - status.st_mtime, 0));
}

std::error_code makeFolder(const std::filesystem::path& path) {
    return steps::change("mkdir", path, [&] {
        // 0777 is narrowed by the umask; an error when anything already stands at the path.
        return ::mkdir(path.c_str(), 0777) == 0 ? std::error_code() : lastError();
    });
}

std::error_code removeEmptyFolder(const std::filesystem::path& path) {
    return steps::change("rmdir", path, [&] {
        // rmdir fails on a folder with entries in it.
        return ::rmdir(path.c_str()) == 0 ? std::error_code() : lastError();
    });
}

std::error_code syncFolder(const std::filesystem::path& folder) {
    // O_DIRECTORY makes the open fail on anything but a folder, so only a folder is flushed.
    return steps::change("flush", folder, [&] { return syncPath(folder, O_RDONLY | O_DIRECTORY); });
}

std::error_code listFolder(const std::filesystem::path& folder,
                           std::vector<std::filesystem::path>& names) {
    names.clear();
    std::error_code error;
    // directory_iterator leaves out "." and ".."; a folder that cannot be opened sets error and
    // the loop never runs.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        names.push_back(it->path().filename());
    }
    // An error partway through empties the list, so a partial list never stands for the folder.
    if (error) {
        names.clear();
    }
    return error;
}

std::filesystem::path effectivePath(const std::filesystem::path& path) {
    return path;
}

std::filesystem::path currentRoot() {
    return "/";
}

} // namespace velmora::native
