#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

// Every change the native back ends make to a disk (a file made, renamed or removed, a folder
// made, removed or flushed) passes through here. In the program this is nothing but the change
// itself. The crash tests build the back ends once more with VELMORA_NATIVE_STEPS, which makes
// it a seam, as a database keeps one in its OS layer alone: each change is counted, and the
// process can be told by its environment to make one change fail, or to end at once after one,
// as a crash or a power cut would end it, whatever the code above was doing.
namespace velmora::native::steps {

#ifdef VELMORA_NATIVE_STEPS
// The failure the environment asks of this change, if any, counting it.
std::error_code begin(std::string_view kind, const std::filesystem::path& path,
                      const std::filesystem::path& to);
// Ends the process here when the environment asks it to.
void end();
#endif

template <typename Change>
std::error_code change([[maybe_unused]] std::string_view kind,
                       [[maybe_unused]] const std::filesystem::path& path,
                       [[maybe_unused]] const std::filesystem::path& to, Change&& make) {
#ifdef VELMORA_NATIVE_STEPS
    if (const std::error_code injected = begin(kind, path, to)) {
        return injected;
    }
    const std::error_code error = make();
    end();
    return error;
#else
    return make();
#endif
}

template <typename Change>
std::error_code change(std::string_view kind, const std::filesystem::path& path, Change&& make) {
    return change(kind, path, {}, std::forward<Change>(make));
}

} // namespace velmora::native::steps
