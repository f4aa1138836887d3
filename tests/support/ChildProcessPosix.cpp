/*
 * Starts a child process with posix_spawn. Its standard input comes from a pipe or /dev/null, its
 * output goes to a pipe, a file or /dev/null, and its error goes to a file or /dev/null. Its
 * environment is this process's own, merged with the options. The constructor keeps only this
 * process's pipe ends and the pid in Handles. readLine keeps unread output in Handles::buffered
 * between calls. wait and waitAtMost reap the child once and store the result in status_ and
 * ended_, so later calls give the same status. The destructor closes both pipe ends before it
 * waits.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX defines this variable, but no standard header has to declare it.
extern char** environ;

namespace velmora::testing {

namespace {

// Names are compared case-sensitively, and an entry without '=' is compared whole. Option
// variables are appended after the kept entries. If a name appears twice in the options, both
// entries are added.
std::vector<std::string> childEnvironment(const ChildOptions& options) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        bool replaced = false;
        for (const auto& [name, value] : options.environment) {
            replaced |= text.substr(0, text.find('=')) == name;
        }
        if (!replaced) {
            entries.emplace_back(text);
        }
    }
    for (const auto& [name, value] : options.environment) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

// The pointers point into the strings' own buffers, so texts must outlive the pointers and must
// not change in between. The final null ends the list as posix_spawn requires for argv and envp.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// posix_spawn and its file-action calls return an error number instead of setting errno, which is
// why result itself goes to strerror.
void check(int result, const char* what) {
    if (result != 0) {
        throw std::runtime_error(std::string(what) + ": " + std::strerror(result));
    }
}

// The file actions of posix_spawn, freed with the object.
class FileActions {
public:
    FileActions() { check(posix_spawn_file_actions_init(&actions_), "posix_spawn_file_actions"); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

    // The mode 0644 applies only when the child creates the file.
    void open(int fd, const std::filesystem::path& file, int flags) {
        check(posix_spawn_file_actions_addopen(&actions_, fd, file.c_str(), flags, 0644),
              "posix_spawn_file_actions_addopen");
    }
    // Existing files are truncated, so each child's output replaces the file's earlier content.
    void output(int fd, const std::filesystem::path& file) {
        open(fd, file.empty() ? std::filesystem::path("/dev/null") : file,
             O_WRONLY | O_CREAT | O_TRUNC);
    }
    void dup(int from, int to) {
        check(posix_spawn_file_actions_adddup2(&actions_, from, to),
              "posix_spawn_file_actions_adddup2");
    }

private:
    posix_spawn_file_actions_t actions_;
};

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        // O_CLOEXEC keeps both ends out of the child. The end dup2'ed onto a standard descriptor
        // loses the flag there, so the child gets exactly one copy.
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        }
        read = ends[0];
        write = ends[1];
    }
};

// Resets fd to -1, so a second call does nothing.
void closeIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

struct ChildProcess::Handles {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    std::string buffered;
};

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments, const ChildOptions& options)
    : handles_(std::make_unique<Handles>()) {
    FileActions actions;
    int childInput = -1;
    int childOutput = -1;
    if (options.pipeInput) {
        const Pipe input;
        childInput = input.read;
        handles_->input = input.write;
        // File actions run in the child in the order added; here the pipe's read end becomes
        // descriptor 0.
        actions.dup(childInput, STDIN_FILENO);
    } else {
        actions.open(STDIN_FILENO, "/dev/null", O_RDONLY);
    }
    // An output file wins over pipeOutput; readLine then finds no pipe and returns empty at once.
    if (options.pipeOutput && options.outputFile.empty()) {
        const Pipe output;
        childOutput = output.write;
        handles_->output = output.read;
        actions.dup(childOutput, STDOUT_FILENO);
    } else {
        actions.output(STDOUT_FILENO, options.outputFile);
    }
    actions.output(STDERR_FILENO, options.errorFile);
    if (!options.workingFolder.empty()) {
        check(posix_spawn_file_actions_addchdir_np(actions.get(), options.workingFolder.c_str()),
              "posix_spawn_file_actions_addchdir_np");
    }

    // argv[0] is the program path as given, followed by the arguments unchanged, with no shell in
    // between.
    std::vector<std::string> argv{program.native()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = childEnvironment(options);
    const int result = posix_spawn(&handles_->pid, program.c_str(), actions.get(), nullptr,
                                   pointersTo(argv).data(), pointersTo(environment).data());
    // This process must drop its copies of the child's ends. Otherwise readLine would never see
    // end of output after the child exits, and closeInput would never end the child's input.
    closeIfOpen(childInput);
    closeIfOpen(childOutput);
    if (result != 0) {
        closeIfOpen(handles_->input);
        closeIfOpen(handles_->output);
        // Leaves pid unused, so wait() would not call waitpid with -1, which reaps any child.
        ended_ = true;
        throw std::runtime_error("cannot run " + program.native() + ": " + std::strerror(result));
    }
}

// Input is closed first so a child that reads to the end can finish. Output is closed so a child
// blocked writing to a full pipe gets a write error instead of blocking, and wait() can return.
ChildProcess::~ChildProcess() {
    closeInput();
    closeIfOpen(handles_->output);
    wait();
}

// Reads in 256-byte chunks until a newline is buffered or the pipe ends or fails. At end of output
// the remaining partial line is returned, so a blank line in the middle also reads as empty.
std::string ChildProcess::readLine() {
    std::string& buffered = handles_->buffered;
    std::size_t end = buffered.find('\n');
    char chunk[256];
    while (end == std::string::npos && handles_->output >= 0) {
        const ssize_t got = ::read(handles_->output, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        buffered.append(chunk, static_cast<std::size_t>(got));
        end = buffered.find('\n');
    }
    std::string line = buffered.substr(0, end);
    // npos means no newline was found, so the whole buffer was returned and is cleared.
    buffered.erase(0, end == std::string::npos ? std::string::npos : end + 1);
    return line;
}

void ChildProcess::closeInput() {
    closeIfOpen(handles_->input);
}

// Polls every 20 ms with WNOHANG, where 0 means still running. Past the deadline the child is
// killed and then reaped by wait(), so no zombie is left and the status stays recorded.
std::optional<int> ChildProcess::waitAtMost(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ended_) {
        int raw = 0;
        const pid_t done = ::waitpid(handles_->pid, &raw, WNOHANG);
        if (done == handles_->pid) {
            ended_ = true;
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        } else if (done < 0 && errno != EINTR) {
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
        } else if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(handles_->pid, SIGKILL);
            wait();
            return std::nullopt;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return status_;
}

// A child ended by a signal, including the SIGKILL from waitAtMost, gets status -1.
int ChildProcess::wait() {
    if (ended_) {
        return status_;
    }
    int raw = 0;
    while (::waitpid(handles_->pid, &raw, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return status_;
}

} // namespace velmora::testing
