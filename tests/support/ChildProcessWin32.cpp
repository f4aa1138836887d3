/*
 * Starts a child process with CreateProcessW. It builds a quoted command line and a Unicode
 * environment block, and hands the child inheritable handles for its standard input, output and
 * error. The process handle and this process's pipe ends are kept in Handles; the child's ends are
 * locals that close when the constructor returns, after the child has inherited them. readLine
 * buffers piped output and strips the CR of CRLF line ends. wait and waitAtMost record the exit
 * code once in status_ and ended_, and the destructor closes both pipe ends before waiting.
 */
#include "support/ChildProcess.h"

#include "services/files/FileSystem.h"

#include <cwchar>
#include <stdexcept>
#include <utility>
#include <windows.h>

namespace velmora::testing {

namespace {

// The first call only measures the UTF-16 length and the second fills the string. Passing an
// explicit size leaves out any terminator. Empty input returns at once, since a zero size cannot
// be converted.
std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), needed);
    return out;
}

// Must be called right after the failing API call, before anything else can change GetLastError.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": Windows error " + std::to_string(::GetLastError()));
}

// One argument as the C runtime's command-line parser reads it back: quoted when it holds
// blanks or quotes, with the backslashes before a quote doubled.
std::wstring quoted(const std::wstring& argument) {
    // Plain arguments pass unchanged; an empty argument must be quoted to survive as "".
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote. For a\"b the three backslashes written before the
        // quote give "a\\\"b", which reads back as a\"b.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

bool sameName(std::wstring_view entry, const std::wstring& name) {
    const std::wstring_view entryName = entry.substr(0, entry.find(L'=', 1));
    return ::CompareStringOrdinal(entryName.data(), static_cast<int>(entryName.size()), name.data(),
                                  static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

// A Unicode environment block: this process's variables with the options' ones set.
std::wstring environmentBlock(const ChildOptions& options) {
    // Each entry ends in a null and the block in one more, the double-null layout CreateProcessW
    // expects.
    std::wstring block;
    wchar_t* current = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = current; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        bool replaced = false;
        for (const auto& [name, value] : options.environment) {
            replaced |= sameName(entry, wide(name));
        }
        if (!replaced) {
            block.append(entry).push_back(L'\0');
        }
    }
    ::FreeEnvironmentStringsW(current);
    for (const auto& [name, value] : options.environment) {
        block.append(wide(name + "=" + value)).push_back(L'\0');
    }
    // With CREATE_UNICODE_ENVIRONMENT this is read as wide characters up to the double null.
    block.push_back(L'\0');
    return block;
}

// A handle closed with the object.
class Handle {
public:
    // Both nullptr and INVALID_HANDLE_VALUE count as empty, since Windows APIs use either.
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(other.release()) {}
    Handle& operator=(Handle&& other) noexcept {
        // Closes any handle held before taking the other's, so assigning over a handle does not
        // leak it.
        reset(other.release());
        return *this;
    }
    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, nullptr); }
    void reset(HANDLE handle = nullptr) {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
        handle_ = handle;
    }

private:
    HANDLE handle_ = nullptr;
};

// bInheritHandle is TRUE, so handles made with these attributes reach the child, which
// CreateProcessW is told to allow.
SECURITY_ATTRIBUTES inheritable() {
    return SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
}

Handle openForChild(const std::filesystem::path& file, bool write) {
    SECURITY_ATTRIBUTES attributes = inheritable();
    // An empty path means the NUL device, which already exists, so it is opened rather than
    // created. A named file written by the child is truncated or created by CREATE_ALWAYS.
    const std::filesystem::path name = file.empty() ? std::filesystem::path(L"NUL") : file;
    HANDLE handle = ::CreateFileW(name.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                                  write && !file.empty() ? CREATE_ALWAYS : OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        fail("cannot open " + pathToUtf8(file) + " for a child process");
    }
    return Handle(handle);
}

// A pipe whose one end the child inherits; this process keeps the other.
struct Pipe {
    Handle read;
    Handle write;
    // Both ends start inheritable. The end this process keeps is then made non-inheritable.
    // Otherwise the child would hold the write end of its own input, never see end of input after
    // closeInput, and keep the output pipe open the same way.
    explicit Pipe(bool childReads) {
        SECURITY_ATTRIBUTES attributes = inheritable();
        HANDLE ends[2];
        if (!::CreatePipe(&ends[0], &ends[1], &attributes, 0)) {
            fail("cannot create a pipe");
        }
        read.reset(ends[0]);
        write.reset(ends[1]);
        ::SetHandleInformation(childReads ? write.get() : read.get(), HANDLE_FLAG_INHERIT, 0);
    }
};

} // namespace

struct ChildProcess::Handles {
    Handle process;
    Handle input;
    Handle output;
    std::string buffered;
};

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments, const ChildOptions& options)
    : handles_(std::make_unique<Handles>()) {
    // These are locals, so the child's ends close when the constructor returns and only the
    // child's inherited copies remain.
    Handle childInput;
    if (options.pipeInput) {
        Pipe input(true);
        childInput = std::move(input.read);
        handles_->input = std::move(input.write);
    } else {
        childInput = openForChild({}, false);
    }
    Handle childOutput;
    if (options.pipeOutput && options.outputFile.empty()) {
        Pipe output(false);
        childOutput = std::move(output.write);
        handles_->output = std::move(output.read);
    } else {
        childOutput = openForChild(options.outputFile, true);
    }
    Handle childError = openForChild(options.errorFile, true);

    // The program goes first in the command line too, because the child's C runtime reads argv[0]
    // from it.
    std::wstring commandLine = quoted(program.wstring());
    for (const std::string& argument : arguments) {
        commandLine += L" " + quoted(wide(argument));
    }
    std::wstring environment = environmentBlock(options);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput.get();
    startup.hStdOutput = childOutput.get();
    startup.hStdError = childError.get();
    PROCESS_INFORMATION process{};
    // Inheritance TRUE passes every inheritable handle, which is why the kept pipe ends were
    // marked otherwise. CREATE_NO_WINDOW keeps a console child from opening a window.
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                          options.workingFolder.empty() ? nullptr : options.workingFolder.c_str(),
                          &startup, &process)) {
        ended_ = true;
        fail("cannot run " + pathToUtf8(program));
    }
    ::CloseHandle(process.hThread);
    handles_->process.reset(process.hProcess);
}

// Closing input and output first lets a child blocked on either pipe fail or finish, so the wait
// can end.
ChildProcess::~ChildProcess() {
    closeInput();
    handles_->output.reset();
    wait();
}

// ReadFile fails once the child's end of the pipe is closed, which ends the loop the same way an
// empty read does. The partial line is then returned, and empty once nothing is left.
std::string ChildProcess::readLine() {
    std::string& buffered = handles_->buffered;
    std::size_t end = buffered.find('\n');
    char chunk[256];
    DWORD got = 0;
    while (end == std::string::npos && handles_->output.get() != nullptr &&
           ::ReadFile(handles_->output.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) {
        buffered.append(chunk, got);
        end = buffered.find('\n');
    }
    std::string line = buffered.substr(0, end);
    buffered.erase(0, end == std::string::npos ? std::string::npos : end + 1);
    // Only one CR before the removed newline is stripped, so CRLF and LF lines read the same.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

void ChildProcess::closeInput() {
    handles_->input.reset();
}

// limit.count() becomes the timeout in milliseconds. On timeout the child is ended with exit code
// 1 and waited for, but nothing is returned; otherwise the recorded status is.
std::optional<int> ChildProcess::waitAtMost(std::chrono::milliseconds limit) {
    if (!ended_ && ::WaitForSingleObject(handles_->process.get(),
                                         static_cast<DWORD>(limit.count())) == WAIT_TIMEOUT) {
        ::TerminateProcess(handles_->process.get(), 1);
        wait();
        return std::nullopt;
    }
    return wait();
}

// The exit code is whatever the child returned, or 1 after TerminateProcess in waitAtMost; a code
// above INT_MAX turns negative in the cast.
int ChildProcess::wait() {
    if (ended_) {
        return status_;
    }
    ::WaitForSingleObject(handles_->process.get(), INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(handles_->process.get(), &code);
    ended_ = true;
    status_ = static_cast<int>(code);
    return status_;
}

} // namespace velmora::testing
