/*
 * Opens a file through native::File with a shared or exclusive lock and turns what the system says
 * into one of three outcomes: a held LockedFile, nothing when another holder's lock conflicts, or
 * a thrown Error sorted by what went wrong. tryOpenWaiting repeats tryOpen while the file is held
 * elsewhere. read and rewind then work on the one handle the lock was taken through, and report
 * failures as FileUnreadable naming the path.
 */
#include "services/files/LockedFile.h"

#include "services/Error.h"

#include <chrono>
#include <thread>

namespace velmora {

namespace {

// Sorts an open failure: a link refused by a no-follow open comes back as
// too_many_symbolic_link_levels, and a folder as is_a_directory, so both read as NotARegularFile
// rather than as an unreadable file.
[[noreturn]] void unreadable(const std::filesystem::path& file, std::error_code why) {
    if (why == std::errc::no_such_file_or_directory) {
        throw Error(ErrorKind::FileNotFound, {.file = file});
    }
    // A socket, or a device with nothing behind it, cannot be opened at all (ENXIO).
    if (why == std::errc::is_a_directory || why == std::errc::too_many_symbolic_link_levels ||
        why == std::errc::no_such_device_or_address) {
        throw Error(ErrorKind::NotARegularFile, {.file = file});
    }
    throw Error(ErrorKind::FileUnreadable, {.file = file, .system = why});
}

} // namespace

std::optional<LockedFile> LockedFile::tryOpen(const std::filesystem::path& file, Lock lock,
                                              Links links) {
    native::OpenOptions options;
    options.lock = lock == Lock::Exclusive ? native::Lock::Exclusive : native::Lock::Shared;
    options.followLink = links == Links::Follow;
    // An exclusive lock is strongest on a file open for writing (see native::File); a file that
    // cannot be written is still locked as well as it can be.
    options.write = lock == Lock::Exclusive;
    std::error_code error;
    native::File opened = native::File::open(file, options, error);
    // A write open refused for another reason, such as no write permission, is tried again
    // read-only; not when the lock already decided it, or when the file is missing, since a
    // read-only open would fail the same way.
    if (error && options.write && !native::isHeldElsewhere(error) &&
        error != std::errc::no_such_file_or_directory) {
        options.write = false;
        opened = native::File::open(file, options, error);
    }
    // Checked after the possible second open, so a conflict found by either attempt gives nothing
    // rather than an Error.
    if (native::isHeldElsewhere(error)) {
        return std::nullopt;
    }
    if (error) {
        unreadable(file, error);
    }
    // Opening never waits and succeeds on a pipe or a device, which are not locked, so they are
    // refused here rather than read.
    if (!opened.isRegular()) {
        throw Error(ErrorKind::NotARegularFile, {.file = file});
    }
    return LockedFile(std::move(opened), file);
}

std::optional<LockedFile> LockedFile::tryOpenWaiting(const std::filesystem::path& file, Lock lock,
                                                     Links links) {
    constexpr int kAttempts = 20;
    constexpr auto kPause = std::chrono::milliseconds(100);
    // Twenty attempts with nineteen pauses of 100 ms between them, about 1.9 seconds; the last
    // attempt returns its nothing without sleeping again.
    for (int attempt = 1;; ++attempt) {
        std::optional<LockedFile> opened = tryOpen(file, lock, links);
        if (opened || attempt == kAttempts) {
            return opened;
        }
        std::this_thread::sleep_for(kPause);
    }
}

void LockedFile::rewind() {
    if (const std::error_code error = file_.seek(0)) {
        throw Error(ErrorKind::FileUnreadable, {.file = path_, .system = error});
    }
}

std::size_t LockedFile::read(char* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        std::size_t got = 0;
        if (const std::error_code error = file_.read(buffer + done, count - done, got)) {
            throw Error(ErrorKind::FileUnreadable, {.file = path_, .system = error});
        }
        // A read of zero bytes is the end of the file, so done stays below count only there.
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

} // namespace velmora
