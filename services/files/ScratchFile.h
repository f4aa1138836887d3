#pragma once

#include "services/files/NativeFiles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace velmora {

// A file this process keeps on disk for a while, for what it would rather not hold in memory:
// made anew at the path (never through a link there), written and read back at any place, and
// removed when the object goes. Failures are returned, for the caller to name what it was
// keeping.
class ScratchFile {
public:
    static ScratchFile create(const std::filesystem::path& path, std::error_code& error);

    ScratchFile(ScratchFile&&) noexcept = default;
    ScratchFile& operator=(ScratchFile&&) noexcept = delete;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();

    const std::filesystem::path& path() const { return path_; }

    std::error_code writeAt(std::uint64_t offset, std::string_view bytes);
    // Fills the whole buffer from the offset; a file that ends before is an I/O error.
    std::error_code readAt(std::uint64_t offset, char* buffer, std::size_t count);

private:
    ScratchFile(std::filesystem::path path, native::File file)
        : path_(std::move(path)), file_(std::move(file)) {}

    std::filesystem::path path_;
    native::File file_;
};

} // namespace velmora
