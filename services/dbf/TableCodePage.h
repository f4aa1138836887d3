#pragma once

#include "services/files/CompanionFile.h"
#include "services/text/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

// The longest .cpg file read: a code page's name is a few characters; a longer file names none.
constexpr std::size_t kMaxCpgBytes = 256;

// The .cpg file beside a table file, whatever the letter case of its name, read as a companion
// file (readCompanionFile); nothing when there is none. Two names of it are an Error
// (TableNamedTwice): which one names the code page cannot be told.
std::optional<CompanionText> cpgBeside(const std::filesystem::path& file, const std::string& table);
// The same through the caller's hold on it.
CompanionText cpgHeld(LockedFile& cpg);

// The code page in which a table keeps its text: the one its .cpg file names (which wins, as
// GIS programs write one when the header cannot say it), else the one the header's
// language-driver byte marks, else Windows-1252. A mark Velmora does not know, a code page it
// cannot read, or a .cpg that is too long or not a plain file, is an Error (UnknownCodePage):
// reading with a guess would change the text.
CodePage tableCodePage(std::uint8_t languageDriver, const std::optional<CompanionText>& cpg,
                       const std::filesystem::path& file, const std::string& table);

// The code page a .cpg file's text names ("UTF-8", "1252", "ANSI 1252", "OEM 850", "88591"...);
// 0 when it names none that Velmora knows.
int codePageOfCpgText(std::string text);

// The code page a language-driver byte marks; 0 for a byte that marks none, -1 for a byte
// Velmora does not know.
int codePageOfLanguageDriver(std::uint8_t languageDriver);

} // namespace velmora
