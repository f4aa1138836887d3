/*
 * Works out the code page a table's text is kept in. When a .cpg file is given, tableCodePage
 * parses its text with codePageOfCpgText. Otherwise it looks up the header's language-driver byte
 * with codePageOfLanguageDriver, and a byte of 0 falls back to Windows-1252. The number found is
 * turned into a CodePage by CodePage::byNumber, and any failure along the way becomes
 * UnknownCodePage. cpgBeside finds the .cpg by case-insensitive name through a fresh
 * FolderListing, while cpgHeld reads it through the caller's own hold.
 */
#include "services/dbf/TableCodePage.h"

#include "services/Error.h"
#include "services/files/ExchangeFolder.h"
#include "services/files/FileSystem.h"
#include "services/text/Text.h"

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

// This is used when the header's driver byte is 0, meaning it marks no code page.
constexpr int kWindows1252 = 1252;
constexpr int kLatin1 = 28591;

// The language drivers of dBASE, FoxPro and the GIS programs, by the code page they mean.
constexpr std::pair<std::uint8_t, int> kLanguageDrivers[] = {
    {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x08, 865},  {0x09, 437}, {0x0A, 850}, {0x0B, 437},
    {0x0D, 437},  {0x0E, 850},  {0x0F, 437},  {0x10, 850},  {0x11, 437}, {0x12, 850}, {0x14, 850},
    {0x15, 437},  {0x16, 850},  {0x17, 865},  {0x18, 437},  {0x19, 437}, {0x1A, 850}, {0x1B, 437},
    {0x1C, 863},  {0x1D, 850},  {0x1F, 852},  {0x22, 852},  {0x23, 852}, {0x24, 860}, {0x25, 850},
    {0x26, 866},  {0x37, 850},  {0x40, 852},  {0x4D, 936},  {0x4E, 949}, {0x4F, 950}, {0x50, 874},
    {0x57, 1252}, {0x58, 1252}, {0x59, 1252}, {0x64, 852},  {0x65, 866}, {0x66, 865}, {0x67, 861},
    {0x6A, 737},  {0x6B, 857},  {0x6C, 863},  {0x78, 950},  {0x79, 949}, {0x7A, 936}, {0x7B, 932},
    {0x7C, 874},  {0x7D, 1255}, {0x7E, 1256}, {0x86, 737},  {0x87, 852}, {0x88, 857}, {0xC8, 1250},
    {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253}, {0xCC, 1257},
};

// The high nibble gives the first digit and the low nibble the second: 0x2F gives "0x2F".
std::string hexByte(std::uint8_t byte) {
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[byte >> 4] + digits[byte & 0x0F];
}

} // namespace

int codePageOfCpgText(std::string text) {
    // Trimming, upper-casing and removing hyphens make "utf-8" read as "UTF8" and "ISO-8859-1"
    // read as "ISO88591".
    text = text::asciiUpper(text::trim(text));
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    if (text == "UTF8") {
        return CodePage::kUtf8;
    }
    if (text == "88591" || text == "ISO88591" || text == "LATIN1") {
        return kLatin1;
    }
    // Only the first prefix that matches is stripped, and the rest is trimmed. "ANSI 1252" becomes
    // "1252", "WINDOWS-1252" (already "WINDOWS1252") becomes "1252", and "OEM 850" becomes "850".
    for (const char* prefix : {"ANSI ", "OEM ", "CP", "WINDOWS", "IBM", "MS"}) {
        const std::string_view p(prefix);
        if (text.compare(0, p.size(), p) == 0) {
            text = text::trim(text.substr(p.size()));
            break;
        }
    }
    // Allowing one to five digits keeps std::stoi in range. A bare prefix such as "CP" leaves an
    // empty string, and "OEM850" has no matching prefix and keeps its letters, so both give 0.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    // All-zero digits such as "0000" also give 0, which means no code page is named.
    return std::stoi(text);
}

int codePageOfLanguageDriver(std::uint8_t languageDriver) {
    // A 0 byte is told apart from an unknown byte, which returns -1 below, so the caller can use
    // its default only for 0.
    if (languageDriver == 0) {
        return 0;
    }
    for (const auto& [mark, codePage] : kLanguageDrivers) {
        if (mark == languageDriver) {
            return codePage;
        }
    }
    return -1;
}

std::optional<CompanionText> cpgBeside(const std::filesystem::path& file,
                                       const std::string& table) {
    // The .cpg name is the table file's name with its extension replaced, for example "soluc.dbf"
    // gives "soluc.cpg". It is then matched without regard to case, and two matches are an error
    // from findOnly.
    std::filesystem::path cpg = file;
    cpg.replace_extension(".cpg");
    const auto found =
        FolderListing(file.parent_path()).findOnly(pathToUtf8(cpg.filename()), table);
    if (!found) {
        return std::nullopt;
    }
    // The read is capped at kMaxCpgBytes.
    return readCompanionFile(*found, table, kMaxCpgBytes);
}

CompanionText cpgHeld(LockedFile& cpg) {
    return readCompanionFile(cpg, kMaxCpgBytes);
}

CodePage tableCodePage(std::uint8_t languageDriver, const std::optional<CompanionText>& cpg,
                       const std::filesystem::path& file, const std::string& table) {
    int number = 0;
    std::string mark;
    ErrorReason where = ErrorReason::None;
    // A .cpg that was found but not read whole is refused before its text is looked at. Its state
    // picks the reason: NotAFile or CpgTooLong.
    if (cpg && cpg->state != CompanionText::State::Read) {
        throw Error(ErrorKind::UnknownCodePage,
                    {.file = file,
                     .table = table,
                     .value = pathToUtf8(cpg->file.filename()),
                     .reason = cpg->state == CompanionText::State::NotAFile
                                   ? ErrorReason::CpgNotAFile
                                   : ErrorReason::CpgTooLong,
                     .limit = kMaxCpgBytes});
    }
    if (cpg) {
        // The trimmed text and its source are kept only for the error message, should no page
        // match.
        mark = text::trim(cpg->bytes);
        where = ErrorReason::CpgFile;
        number = codePageOfCpgText(mark);
    } else {
        // For the error message, the driver byte is shown in hexadecimal.
        mark = hexByte(languageDriver);
        where = ErrorReason::LanguageDriver;
        number = codePageOfLanguageDriver(languageDriver);
        // Only 0 is replaced by the default; -1 stays negative and reaches the error below.
        if (number == 0) {
            number = kWindows1252;
        }
    }
    // Zero and negative numbers skip the lookup. byNumber may still find no page for a positive
    // number it cannot read.
    const auto page = number > 0 ? CodePage::byNumber(number) : std::nullopt;
    if (!page) {
        throw Error(ErrorKind::UnknownCodePage,
                    {.file = file, .table = table, .value = mark, .reason = where});
    }
    return *page;
}

} // namespace velmora
