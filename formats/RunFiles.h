#pragma once

#include "services/Error.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// Every file a run reads or writes, with what it is to the run, so that nothing the run writes
// ever lands on another of them: its report on the document or on a table, the result on the
// report. Where a file exists it is told apart by what it is on the disk, so that a link or a
// hard link to it is the same file; where it does not yet, by its folder and its name, as the
// system compares names. Horadia reads the exchange tables whatever the letter case of their
// names: there a name is a table's in any letter case.
class RunFiles {
public:
    // A conversion reads the document and writes the exchange tables.
    static RunFiles ofConversion(const std::filesystem::path& document,
                                 const std::filesystem::path& exchangeFolder);
    // A results run reads the document, the exchange tables and SOLUC, and saves the result.
    static RunFiles ofResults(const std::filesystem::path& document,
                              const std::filesystem::path& exchangeFolder,
                              const std::filesystem::path& result);

    // One more file the run writes (its report, a file of its notes). Refused with OutputClash,
    // and left out, when it or any other output would land on a file of the run.
    void addOutput(const std::filesystem::path& file, FileRole role);

    // Refuses with OutputClash the first output that would land on another file of the run.
    // Only looks: nothing on the disk changes.
    void requireApart() const;

private:
    // What a rule picks of a folder's names: the table's name, for the words, or "" for a file
    // of no table.
    using NamePicker = std::function<std::optional<std::string>(const std::string& name)>;

    // A file the run names, or the files of a folder that a rule picks by their names (the
    // tables, the program's own files), whether they exist or not.
    struct Entry {
        FileRole role;
        bool written;
        std::filesystem::path file;
        NamePicker picks; // set for the files of the folder `file`
    };

    RunFiles(const std::filesystem::path& document, const std::filesystem::path& exchangeFolder);

    std::vector<Entry> entries_;
};

} // namespace velmora
