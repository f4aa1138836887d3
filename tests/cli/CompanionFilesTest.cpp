// A .cpg file beside a table names the table's code page. Whatever stands under that name (a
// pipe, a device, a link, a folder, a huge file, text meant to drive a terminal) a run that
// reads the table ends, says in Spanish that the file cannot be used, and shows nothing of what
// lies there raw.
#include "formats/ExchangeTables.h"
#include "support/TableFixtures.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace velmora::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Long enough for a slow machine, short enough that a run waiting on a pipe fails the test.
constexpr std::chrono::seconds kTimeToEnd{60};

constexpr std::uintmax_t kOneGibibyte = std::uintmax_t{1} << 30;

// An exchange folder with the nine tables a results run reads, and a document to run it for.
struct Scene {
    Scene() {
        std::filesystem::create_directory(exchange);
        writeFile(document, sauceXml({{"JORNADAS", {{"M1", "Mañana", "-"}}}}));
        for (const TableLayout& layout : convertedTables()) {
            writeTable(exchange, layout, {});
        }
        writeTable(exchange, tables::SOLUC::layout, {});
    }

    CliOutcome run(const std::string& command, const std::string& table) const {
        const std::vector<std::string> arguments =
            command == "dump"
                ? std::vector<std::string>{"dump", table, "--exchange", pathToUtf8(exchange)}
                : std::vector<std::string>{"results", pathToUtf8(document), "--exchange",
                                           pathToUtf8(exchange)};
        return runCliWithin(kTimeToEnd, temp.path(), arguments);
    }

    TempDir temp;
    std::filesystem::path document = temp / "escuela.xml";
    std::filesystem::path exchange = temp / "HTEMP";
};

struct OddCpg {
    const char* name;
    const char* table;
    std::function<void(const Scene& scene, const std::filesystem::path& cpg)> make;
    std::string words; // what the message says of the file
};

void PrintTo(const OddCpg& c, std::ostream* os) {
    *os << c.name;
}

// The first character of a message that a terminal could take as an order, as its code; -1
// when there is none. The line end that closes the message is the console's own.
int rawControlIn(std::string message) {
    if (!message.empty() && message.back() == '\n') {
        message.pop_back();
    }
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return byte;
        }
    }
    return -1;
}

const std::string kNotAFile = "no es un archivo normal (es un enlace, una carpeta u otro tipo";

class OddCodePageFile : public ::testing::TestWithParam<std::tuple<OddCpg, const char*>> {};

TEST_P(OddCodePageFile, EndsTheRunWithAMessageThatQuotesItSafely) {
    const auto& [c, command] = GetParam();
    Scene scene;
    const std::filesystem::path cpg = scene.exchange / (std::string(c.table) + ".cpg");
    c.make(scene, cpg);

    const CliOutcome outcome = scene.run(command, c.table);

    ASSERT_FALSE(outcome.cutOff) << "the run was still going after " << kTimeToEnd.count() << " s";
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_THAT(outcome.err, HasSubstr("La tabla " + std::string(c.table) + " ("));
    EXPECT_THAT(outcome.err, HasSubstr(c.words));
    EXPECT_EQ(rawControlIn(outcome.err), -1) << outcome.err;
    EXPECT_THAT(outcome.err, Not(HasSubstr("secreto")));
}

const OddCpg kOddFiles[] = {
#ifndef _WIN32
    {"Pipe", "PROFT",
     [](const Scene&, const std::filesystem::path& cpg) {
         ASSERT_EQ(::mkfifo(cpg.c_str(), 0644), 0);
     },
     "\"PROFT.cpg\", que debería indicar su codificación de texto, pero " + kNotAFile},
    {"LinkToAnEndlessDevice", "SOLUC",
     [](const Scene&, const std::filesystem::path& cpg) {
         std::filesystem::create_symlink("/dev/zero", cpg);
     },
     "\"SOLUC.cpg\", que debería indicar su codificación de texto, pero " + kNotAFile},
    {"LinkToATextOutsideTheFolder", "PROFT",
     [](const Scene& scene, const std::filesystem::path& cpg) {
         const std::filesystem::path outside = scene.temp / "fuera.txt";
         writeFile(outside, "UTF-8\x1B]0;secreto\x07\r\nsecreto\x1B[2J");
         std::filesystem::create_symlink(outside, cpg);
     },
     "\"PROFT.cpg\", que debería indicar su codificación de texto, pero " + kNotAFile},
#endif
    {"Folder", "PROFT",
     [](const Scene&, const std::filesystem::path& cpg) { std::filesystem::create_directory(cpg); },
     "\"PROFT.cpg\", que debería indicar su codificación de texto, pero " + kNotAFile},
    // Sparse where the file system allows: it takes no room on the disk.
    {"HugeFile", "ASIGT",
     [](const Scene&, const std::filesystem::path& cpg) {
         writeFile(cpg, "UTF-8");
         std::filesystem::resize_file(cpg, kOneGibibyte);
     },
     "\"ASIGT.cpg\", que debería indicar su codificación de texto, pero es demasiado largo para "
     "eso (más de 256 bytes)"},
    // A plain file is read, and what it says is quoted with its control characters and the
    // bytes that are not UTF-8 written out.
    {"TextWithControlCharacters", "SOLUC",
     [](const Scene&, const std::filesystem::path& cpg) {
         writeFile(cpg, "KOI8\x1B[2J\r\nX\xFF\x7F\xC2\x85Ñ");
     },
     "indica una codificación de texto desconocida "
     "(\"KOI8\\x1B[2J\\x0D\\x0AX\\xFF\\x7F\\xC2\\x85Ñ\")"},
};

INSTANTIATE_TEST_SUITE_P(Cases, OddCodePageFile,
                         ::testing::Combine(::testing::ValuesIn(kOddFiles),
                                            ::testing::Values("dump", "results")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param);
                         });

} // namespace
} // namespace velmora::testing
