/*
 * Reads a small companion file beside a table, bounded by a byte limit. The first overload opens
 * the file itself, with a shared lock and without following links; the second uses a file the
 * caller already holds and first checks the name's kind again. Both rewind or open at the start
 * and go through readUpTo. readUpTo reads one byte past the limit so that an overlong file can be
 * told apart and cut to TooLong.
 */
#include "services/files/CompanionFile.h"

#include "services/Error.h"
#include "services/files/NativeFiles.h"

#include <optional>

namespace velmora {

namespace {

// One byte beyond the limit tells a file of exactly `limit` bytes from a longer one.
CompanionText readUpTo(LockedFile& file, std::size_t limit) {
    // With a limit of 256, the buffer holds 257 bytes; getting all 257 means the file is longer,
    // so the text is cut back to 256.
    CompanionText text{file.path(), CompanionText::State::Read, std::string(limit + 1, '\0')};
    text.bytes.resize(file.read(text.bytes.data(), text.bytes.size()));
    if (text.bytes.size() > limit) {
        text.bytes.resize(limit);
        text.state = CompanionText::State::TooLong;
    }
    return text;
}

} // namespace

CompanionText readCompanionFile(const std::filesystem::path& file, const std::string& table,
                                std::size_t limit) {
    std::optional<LockedFile> held;
    try {
        // A NotARegularFile error is turned into the NotAFile state so that the caller can report
        // it; every other error is rethrown.
        held =
            LockedFile::tryOpenWaiting(file, LockedFile::Lock::Shared, LockedFile::Links::Refuse);
    } catch (const Error& error) {
        if (error.kind() == ErrorKind::NotARegularFile) {
            return {file, CompanionText::State::NotAFile, {}};
        }
        throw;
    }
    // An empty result means another program holds the file in a conflicting way.
    if (!held) {
        throw Error(ErrorKind::TableInUse, {.file = file, .table = table});
    }
    return readUpTo(*held, limit);
}

CompanionText readCompanionFile(LockedFile& held, std::size_t limit) {
    // The kind of the path is checked before reading, because the caller's hold may have come
    // through a link.
    if (native::entryKind(held.path()) != native::EntryKind::File) {
        return {held.path(), CompanionText::State::NotAFile, {}};
    }
    held.rewind();
    return readUpTo(held, limit);
}

} // namespace velmora
