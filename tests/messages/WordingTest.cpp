// A value a message quotes may come from any file: what it holds is shown, never obeyed.
#include "messages/Wording.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velmora::messages::wording {
namespace {

// The value handed to quoted and the text expected between the double quotes.
struct ShownCase {
    const char* name;
    std::string value;
    std::string shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

class QuotedValue : public ::testing::TestWithParam<ShownCase> {};

TEST_P(QuotedValue, ShowsWhatItHoldsAndNothingATerminalWouldObey) {
    EXPECT_EQ(quoted(GetParam().value), "\"" + GetParam().shown + "\"");
}

// Controls, DEL, C1 controls and bytes that are not UTF-8 become \xHH, one escape per byte, while
// valid letters and U+FFFD pass through unchanged. A value longer than kShownValueLength
// characters is cut to that many and ends in …, with ñ counting as one character.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedValue,
    ::testing::Values(ShownCase{"PlainText", "Peñalver Núñez €", "Peñalver Núñez €"},
                      ShownCase{"LineBreaksAndTabs", "a\r\nb\tc", "a\\x0D\\x0Ab\\x09c"},
                      ShownCase{"TerminalOrders", "\x1B[2J\x1B]0;x\x07", "\\x1B[2J\\x1B]0;x\\x07"},
                      ShownCase{"DeleteAndC1Controls", "a\x7F\xC2\x85\xC2\x9B",
                                "a\\x7F\\xC2\\x85\\xC2\\x9B"},
                      ShownCase{"NulBytes", std::string("a\0b", 3), "a\\x00b"},
                      ShownCase{"BytesThatAreNotUtf8",
                                "Pe\xF1"
                                "a \xC3 \xED\xA0\x80",
                                "Pe\\xF1a \\xC3 \\xED\\xA0\\x80"},
                      ShownCase{"AReplacementCharacterItself", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
                      ShownCase{"AsLongAsShown", std::string(kShownValueLength, 'x'),
                                std::string(kShownValueLength, 'x')},
                      ShownCase{"LongerIsCut", std::string(kShownValueLength, 'x') + "y",
                                std::string(kShownValueLength, 'x') + "…"},
                      ShownCase{"LettersCountAsOne",
                                std::string(kShownValueLength / 2, 'x') + "ñ" +
                                    std::string(kShownValueLength / 2 - 1, 'x'),
                                std::string(kShownValueLength / 2, 'x') + "ñ" +
                                    std::string(kShownValueLength / 2 - 1, 'x')},
                      // An escape takes its room as shown: a file full of zeros is not shown four
                      // times longer than a value may be.
                      ShownCase{"EscapesCountAsShown", std::string(kShownValueLength, '\0'),
                                [] {
                                    // Each \x00 takes four of the shown characters, so
                                    // kShownValueLength zero bytes give kShownValueLength / 4
                                    // escapes before the …; with a limit of 8, that would be two
                                    // escapes.
                                    std::string shown;
                                    for (std::size_t i = 0; i < kShownValueLength / 4; ++i) {
                                        shown += "\\x00";
                                    }
                                    return shown + "…";
                                }()}),
    [](const auto& info) { return std::string(info.param.name); });

// A file name three times the limit is shown whole, so it can still be found, but its newline is
// still escaped as \x0A.
TEST(QuotedFile, IsEscapedButNeverCutSoThatItCanBeFound) {
    const std::string folder(3 * kShownValueLength, 'c');
    const std::string shown = quotedFile(std::filesystem::path(folder) / "a\nb.cpg");
    EXPECT_EQ(shown.substr(0, folder.size() + 1), "\"" + folder);
    EXPECT_TRUE(shown.ends_with("a\\x0Ab.cpg\"")) << shown;
}

} // namespace
} // namespace velmora::messages::wording
