/*
 * Makes a scratch file at a path, truncating whatever file is there but never following a link
 * there, lets the caller write and read at any offset, each call seeking first, and closes and
 * removes it when the object goes.
 */
#include "services/files/ScratchFile.h"

namespace velmora {

ScratchFile ScratchFile::create(const std::filesystem::path& path, std::error_code& error) {
    native::OpenOptions options;
    options.write = true;
    options.creation = native::Creation::NewOrTruncated;
    options.followLink = false;
    return ScratchFile(path, native::File::open(path, options, error));
}

ScratchFile::~ScratchFile() {
    if (file_.isOpen()) {
        file_.close();
        native::removeFile(path_);
    }
}

std::error_code ScratchFile::writeAt(std::uint64_t offset, std::string_view bytes) {
    if (const std::error_code error = file_.seek(offset)) {
        return error;
    }
    return file_.write(bytes);
}

std::error_code ScratchFile::readAt(std::uint64_t offset, char* buffer, std::size_t count) {
    if (const std::error_code error = file_.seek(offset)) {
        return error;
    }
    for (std::size_t done = 0; done < count;) {
        std::size_t got = 0;
        if (const std::error_code error = file_.read(buffer + done, count - done, got)) {
            return error;
        }
        // A read that gives nothing before the buffer is full means the file ended early; without
        // this check the loop would never end.
        if (got == 0) {
            return std::make_error_code(std::errc::io_error);
        }
        done += got;
    }
    return {};
}

} // namespace velmora
