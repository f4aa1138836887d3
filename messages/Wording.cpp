/*
 * Writes the small pieces that messages share: values and paths escaped by shown, quoted forms,
 * lists joined with "y", and a system reason in parentheses. shown reads the text one UTF-8
 * character at a time through utf8::next, writes control characters and undecodable bytes as \xNN,
 * and counts the result as it is shown to decide where to cut.
 */
#include "messages/Wording.h"

#include "messages/Messages.h"
#include "services/files/FileSystem.h"
#include "services/text/Utf8.h"

namespace velmora::messages::wording {

namespace {

// shown takes this value as bytes that are not UTF-8 only when they differ from EF BF BD, so a
// U+FFFD written in the text itself is kept as it is.
constexpr char32_t kReplacement = U'\uFFFD';

void appendEscaped(std::string& out, unsigned char byte) {
    // Example: byte 0x1B gives "\x1B", the high four bits picking '1' and the low four 'B'.
    const char* digits = "0123456789ABCDEF";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

// C0, DEL and C1: what a terminal or a text box may take as an order rather than a letter.
bool isControl(char32_t c) {
    // Tab and line feed fall in the C0 range too, so a line break in a value is shown as \x0A and
    // cannot split a message.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::string shown(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t length = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const char32_t c = utf8::next(text, at);
        const std::string_view bytes = text.substr(start, at - start);
        const bool notUtf8 = c == kReplacement && bytes != "\xEF\xBF\xBD";
        std::string piece;
        if (notUtf8 || isControl(c)) {
            for (const char byte : bytes) {
                appendEscaped(piece, static_cast<unsigned char>(byte));
            }
        } else {
            piece = bytes;
        }
        // A plain character counts 1 whatever its byte length, and an escaped one counts the four
        // shown characters of each of its bytes. With a limit of 200, 199 letters followed by a
        // tab reach 203, so the result is the 199 letters and "…", and the tab is dropped.
        length += notUtf8 || isControl(c) ? piece.size() : 1;
        if (length > limit) {
            return out + "…";
        }
        out += piece;
    }
    return out;
}

} // namespace

std::string shownValue(std::string_view value) {
    return shown(value, kShownValueLength);
}

std::string shownPath(std::string_view path) {
    // npos as the limit: the count cannot pass it, so a path is never cut.
    return shown(path, std::string_view::npos);
}

std::string quoted(const std::string& value) {
    return "\"" + shownValue(value) + "\"";
}

std::string quotedFile(std::filesystem::path file) {
    // file is taken by value, so make_preferred changes only this copy.
    return "\"" + shownPath(pathToUtf8(file.make_preferred())) + "\"";
}

std::string joinedWithY(const std::vector<std::string>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // For {"A","B","C"} this appends "A", then ", B", then " y C". A single value comes back
        // alone, and an empty list gives an empty string.
        out += (i == 0 ? "" : (i + 1 == values.size() ? " y " : ", ")) + values[i];
    }
    return out;
}

std::string because(const std::error_code& system) {
    // An empty error_code adds nothing, so callers can append because(why) without checking it
    // first.
    return system ? " (" + describeSystemError(system) + ")" : std::string();
}

} // namespace velmora::messages::wording
