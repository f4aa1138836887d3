/*
 * Gives the tests a set of tools: temporary folders, whole-file reads and writes, and the step
 * log. It also builds Sauce XML fixtures, reads table rows and finds the programs built beside the
 * tests. Child processes are started here in two ways. ForeignLock starts LockHolder with piped
 * input and output and waits for its "held" line. runProgram sends a velmora-cli run's output to
 * cli.out and cli.err inside the run folder, waits for it, and reads both files back into a
 * CliOutcome. readWithDbfread runs Python the same way, with files in a temporary folder.
 */
#include "support/TestSupport.h"

#include "services/dbf/DbfReader.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmora::testing {

void ageFolder(const std::filesystem::path& folder, std::chrono::hours age) {
#ifdef _WIN32
    // The C++ library opens no folder to set its time on Windows: the system's own call does.
    const HANDLE handle =
        ::CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open " + pathToUtf8(folder) + " to age it");
    }
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{};
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    // FILETIME counts 100-nanosecond intervals, so one hour is 3600 × 10,000,000 = 36,000,000,000
    // units; an age of 48 hours takes 1,728,000,000,000 off the current time.
    time.QuadPart -= static_cast<ULONGLONG>(age.count()) * 3600ULL * 10000000ULL;
    FILETIME then{time.LowPart, time.HighPart};
    // Only the last-write time, the third time argument, is set; the null arguments leave creation
    // and access times as they are. The handle is closed before any throw.
    const bool set = ::SetFileTime(handle, nullptr, nullptr, &then) != 0;
    ::CloseHandle(handle);
    if (!set) {
        throw std::runtime_error("cannot age " + pathToUtf8(folder));
    }
#else
    // Taking now() from file_time_type's own clock keeps the subtraction in the clock that
    // last_write_time expects; a failure throws filesystem_error.
    std::filesystem::last_write_time(folder, std::filesystem::file_time_type::clock::now() - age);
#endif
}

TempDir::TempDir(const std::filesystem::path& parent) {
    std::random_device random;
    // create_directory returns false when the name already exists, so a clash with an earlier
    // random name just tries another; after 100 clashes the constructor throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = parent / ("velmora-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // Errors are swallowed so that the destructor never throws, even when a file inside is still
    // held open.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + pathToUtf8(file));
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> stepLog(const std::filesystem::path& file) {
    std::vector<std::string> steps;
    // A process that changed nothing wrote no log.
    if (!std::filesystem::exists(file)) {
        return steps;
    }
    std::istringstream lines(readFile(file));
    for (std::string line; std::getline(lines, line);) {
        // A trailing carriage return is dropped, so a line ending in CRLF compares the same as one
        // ending in LF.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // For example "3 rename C:\t\A.DBF -> C:\t\B.DBF" becomes "3 rename C:/t/A.DBF ->
        // C:/t/B.DBF".
        std::replace(line.begin(), line.end(), '\\', '/');
        steps.push_back(line);
    }
    return steps;
}

void writeFile(const std::filesystem::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    // This one check also catches a failed open: the stream is then already failed, and the write
    // does nothing.
    if (!out) {
        throw std::runtime_error("cannot write " + pathToUtf8(file));
    }
}

namespace {

// Escapes the characters that could end element text or a double-quoted attribute early. Single
// quotes stay as they are, because every attribute written here uses double quotes.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string sauceXml(const std::vector<SauceSection>& sections) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO>\n<SALIDAS>\n";
    for (const auto& [name, records] : sections) {
        xml += "<listasal seq=\"" + escape(name) + "\">\n";
        for (const auto& record : records) {
            xml += "<listasal>";
            for (const auto& value : record) {
                // "dato=INICIO|08:30" becomes <salida dato="INICIO">08:30</salida>, since
                // substr(5) skips the five characters of "dato=". A "dato=" value with no bar is
                // written whole as plain text.
                if (value.rfind("dato=", 0) == 0 && value.find('|') != std::string::npos) {
                    const auto bar = value.find('|');
                    xml += "<salida dato=\"" + escape(value.substr(5, bar - 5)) + "\">" +
                           escape(value.substr(bar + 1)) + "</salida>";
                } else {
                    xml += "<salida>" + escape(value) + "</salida>";
                }
            }
            xml += "</listasal>\n";
        }
        xml += "</listasal>\n";
    }
    xml += "</SALIDAS>\n</SERVICIO>\n";
    return xml;
}

std::string smallSchoolXml(const std::vector<SauceRecordValues>& teachers,
                           const std::vector<SauceRecordValues>& rooms) {
    std::vector<SauceRecordValues> teacherRecords;
    for (const SauceRecordValues& t : teachers) {
        // {"P1", "Name", "NM"} becomes {"P1", "01/09/2020", "Name", "NM"}. at() throws
        // out_of_range for a teacher with fewer than three values. Rooms go through unchanged.
        teacherRecords.push_back({t.at(0), "01/09/2020", t.at(1), t.at(2)});
    }
    return sauceXml({
        {"MATERIAS", {{"M1", "Matemáticas", "MATES", "C1", "120"}}},
        {"PROFESORES", teacherRecords},
        {"AULAS", rooms},
        {"CURSOS", {{"C1", "1º ESO", "", "ESO", "1"}}},
        {"GRUPOS", {{"G1", "1 ESO A", "C1"}}},
        {"JORNADAS", {{"M1", "Mañana", "01/09/2026"}}},
        {"INTERVALOS",
         {{"dato=CODIGO_SAUCE|T1", "dato=NOMBRE|Primera", "dato=INICIO|08:30", "dato=FIN|09:25",
           "dato=ORDEN|1", "dato=CLAVE_JORNADA|M1"}}},
    });
}

std::vector<Row> readRows(const std::filesystem::path& tableFile) {
    DbfReader table =
        DbfReader::open(tableFile, LockedFile::Lock::Shared, tableFile.stem().string());
    std::vector<Row> rows;
    // next() gives an empty result after the last record. Each column's text is stored under its
    // column name, so two columns with the same name keep only the later one.
    while (const auto record = table.next()) {
        Row row;
        for (std::size_t column = 0; column < table.header().columns.size(); ++column) {
            row[table.header().columns[column].name] = record->text(column);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// The programs built beside the tests, as absolute paths: a child process may start in another
// folder (on Windows, on another drive) than this one.
std::filesystem::path builtProgram(const char* path) {
    // absolute() resolves a relative path against this process's current folder at the moment of
    // the call.
    return std::filesystem::absolute(pathFromUtf8(path));
}

std::string lockHolderName(ForeignLockKind kind) {
    switch (kind) {
    case ForeignLockKind::FlockShared:
        return "flock-shared";
    case ForeignLockKind::FlockExclusive:
        return "flock-exclusive";
    case ForeignLockKind::Record:
        return "record";
    case ForeignLockKind::RecordShared:
        return "record-shared";
    case ForeignLockKind::ShareNone:
        return "share-none";
    case ForeignLockKind::ShareRead:
        return "share-read";
    case ForeignLockKind::ShareAll:
        return "share-all";
    case ForeignLockKind::LockFileShared:
        return "lockfile-shared";
    case ForeignLockKind::LockFileExclusive:
        return "lockfile-exclusive";
    }
    // Only reached with a value outside the enumeration. LockHolder answers an empty kind with its
    // usage status, 2.
    return "";
}

} // namespace

ForeignLockKind heldByAnotherProgram() {
#ifdef _WIN32
    return ForeignLockKind::ShareNone;
#else
    return ForeignLockKind::FlockExclusive;
#endif
}

ForeignLockKind tableServiceLock(bool exclusive) {
#ifdef _WIN32
    return exclusive ? ForeignLockKind::ShareNone : ForeignLockKind::ShareRead;
#else
    return exclusive ? ForeignLockKind::FlockExclusive : ForeignLockKind::FlockShared;
#endif
}

ForeignLock::ForeignLock(const std::filesystem::path& file, ForeignLockKind kind) {
    ChildOptions options;
    options.pipeInput = true;
    options.pipeOutput = true;
    holder_ = std::make_unique<ChildProcess>(
        builtProgram(VELMORA_LOCK_HOLDER_PATH),
        std::vector<std::string>{lockHolderName(kind), pathToUtf8(file)}, options);
    // The holder prints "held" only after it has the lock. Any other answer means it ended with 1
    // (cannot open), 2 (usage) or 3 (busy), and wait() puts that status in the message.
    if (holder_->readLine() != "held") {
        throw std::runtime_error("cannot lock " + pathToUtf8(file) + " (" + lockHolderName(kind) +
                                 "): the lock holder ended with status " +
                                 std::to_string(holder_->wait()));
    }
}

// The holder lets the lock go when its input closes; waiting for it means the lock is gone
// when the object is.
ForeignLock::~ForeignLock() = default;

bool anotherProcessCanLock(const std::filesystem::path& file, ForeignLockKind kind) {
    ChildProcess holder(builtProgram(VELMORA_LOCK_HOLDER_PATH),
                        {"--try", lockHolderName(kind), pathToUtf8(file)});
    // With --try, status 0 means the lock was taken and let go at once. 3 (held elsewhere), 1
    // (cannot open) and 2 (usage) all give false.
    return holder.wait() == 0;
}

namespace {

CliOutcome runProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                      const std::vector<std::string>& arguments, const Environment& environment,
                      std::optional<std::chrono::seconds> limit = std::nullopt) {
    ChildOptions options;
    options.environment = environment;
    options.workingFolder = folder;
    // The fixed names inside the run folder mean the folder holds these two files after the run,
    // next to whatever the program wrote.
    options.outputFile = folder / "cli.out";
    options.errorFile = folder / "cli.err";
    ChildProcess child(program, arguments, options);
    // When the limit runs out, waitAtMost gives no status, and the outcome then carries -1 with
    // cutOff set. Both output files are read in either case.
    const std::optional<int> status = limit ? child.waitAtMost(*limit) : child.wait();
    return {status.value_or(-1), readFile(options.outputFile), readFile(options.errorFile),
            !status.has_value()};
}

} // namespace

CliOutcome runCli(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                  const Environment& environment) {
    return runProgram(cliProgram(), folder, arguments, environment);
}

CliOutcome runCliWithin(std::chrono::seconds limit, const std::filesystem::path& folder,
                        const std::vector<std::string>& arguments, const Environment& environment) {
    return runProgram(cliProgram(), folder, arguments, environment, limit);
}

CliOutcome runStoppingCli(const std::filesystem::path& folder,
                          const std::vector<std::string>& arguments,
                          const Environment& environment) {
    return runProgram(stoppingCliProgram(), folder, arguments, environment);
}

#ifndef _WIN32
Environment withFaultLibrary(Environment environment) {
    environment.emplace_back("LD_PRELOAD", VELMORA_FAULT_SHIM_PATH);
    // Under the sanitizers the library comes before their own runtime, which they accept only
    // when told to.
    environment.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0");
    return environment;
}
#endif

CliOutcome runCli(const TempDir& folder, const std::vector<std::string>& arguments,
                  const Environment& environment) {
    return runCli(folder.path(), arguments, environment);
}

std::string readWithDbfread(const std::filesystem::path& file) {
    const std::string script =
        "import sys, dbfread\n"
        "out = sys.stdout.buffer\n"
        "for record in dbfread.DBF(sys.argv[1]):\n"
        "    out.write(('|'.join(repr(v) for v in record.values()) + '\\n').encode('utf-8'))\n";
    // The folder and both files are removed on return, after they have been read into strings.
    const TempDir output;
    ChildOptions options;
    options.outputFile = output / "records.txt";
    options.errorFile = output / "errors.txt";
    // Debian's own python3: python3-dbfread is installed for it, not for another one on PATH.
    const int status =
        ChildProcess("/usr/bin/python3", {"-c", script, pathToUtf8(file)}, options).wait();
    const std::string records = readFile(options.outputFile);
    // On failure, the status and standard error are added after the records, so a test's
    // comparison shows why the reader failed.
    return status == 0 ? records
                       : records + "(exit status " + std::to_string(status) + ") " +
                             readFile(options.errorFile);
}

std::filesystem::path exampleDocument() {
    // Found under the source folder, not the build folder, so it does not depend on where the
    // tests run.
    return sourceFolder() / "examples" / "instituto.xml";
}

std::filesystem::path sourceFolder() {
    return pathFromUtf8(VELMORA_SOURCE_DIR);
}

std::filesystem::path cliProgram() {
    return builtProgram(VELMORA_CLI_PATH);
}

std::filesystem::path stoppingCliProgram() {
    return builtProgram(VELMORA_STOPPING_CLI_PATH);
}

} // namespace velmora::testing
