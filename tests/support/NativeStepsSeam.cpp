// The seam the crash tests build into the native back ends (VELMORA_NATIVE_STEPS): every change
// to a disk is counted from 1, and the environment tells the process what to do with them.
//   VELMORA_STEP_LOG=FILE        one line per change is added to FILE: "N kind path[ -> to]"
//   VELMORA_FAIL_STEPS=N[,M...]  those changes fail with an input/output error, not made
//   VELMORA_FAIL_MATCHING=KINDS:WORDS  so do the changes of those kinds (a comma list:
//                                rename,remove) whose "path[ -> to]", written with forward
//                                slashes, holds the words (separated by *) in that order
//   VELMORA_STOP_AFTER_STEP=N    the process ends at once after change N, status 86, as a
//                                crash would end it: no destructor runs, nothing is tidied
//   VELMORA_WAIT_AFTER_STEP=N    after change N the process waits until the file named by
//   VELMORA_WAIT_FOR=FILE        VELMORA_WAIT_FOR exists, for a test to act meanwhile
// Never part of the program: only the test-only build of velmora-cli links it.
#include "services/files/FileSystem.h"
#include "services/files/NativeSteps.h"
#include "services/system/Environment.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace velmora::native::steps {

namespace {

constexpr int kStopped = 86;

std::optional<std::string> variable(const char* name) {
    return environmentVariable(name);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream list(text);
    for (std::string part; std::getline(list, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

struct Plan {
    std::optional<std::filesystem::path> log;
    std::set<long> failing;
    std::vector<std::string> failingKinds;
    std::vector<std::string> failingWords;
    long stopAfter = 0;
    long waitAfter = 0;
    std::filesystem::path waitFor;

    Plan() {
        if (const auto file = variable("VELMORA_STEP_LOG")) {
            log = pathFromUtf8(*file);
        }
        if (const auto steps = variable("VELMORA_FAIL_STEPS")) {
            std::istringstream list(*steps);
            for (std::string step; std::getline(list, step, ',');) {
                failing.insert(std::atol(step.c_str()));
            }
        }
        if (const auto pattern = variable("VELMORA_FAIL_MATCHING")) {
            const std::size_t colon = pattern->find(':');
            failingKinds = split(pattern->substr(0, colon), ',');
            if (colon != std::string::npos) {
                failingWords = split(pattern->substr(colon + 1), '*');
            }
        }
        if (const auto step = variable("VELMORA_STOP_AFTER_STEP")) {
            stopAfter = std::atol(step->c_str());
        }
        if (const auto step = variable("VELMORA_WAIT_AFTER_STEP")) {
            waitAfter = std::atol(step->c_str());
        }
        if (const auto file = variable("VELMORA_WAIT_FOR")) {
            waitFor = pathFromUtf8(*file);
        }
    }
};

Plan& plan() {
    static Plan read;
    return read;
}

long taken = 0;

bool isFailingChange(std::string_view kind, const std::string& change) {
    const auto& kinds = plan().failingKinds;
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
        return false;
    }
    std::size_t at = 0;
    for (const std::string& word : plan().failingWords) {
        at = change.find(word, at);
        if (at == std::string::npos) {
            return false;
        }
        at += word.size();
    }
    return true;
}
// Tables are written side by side: one change at a time, from its beginning to its end, so that
// every change has its own number and a stop after one ends the process right after it.
std::mutex oneAtATime;

} // namespace

std::error_code begin(std::string_view kind, const std::filesystem::path& path,
                      const std::filesystem::path& to) {
    oneAtATime.lock();
    ++taken;
    std::string change = pathToUtf8(path);
    if (!to.empty()) {
        change += " -> " + pathToUtf8(to);
    }
    if (plan().log) {
        std::ofstream log(*plan().log, std::ios::app | std::ios::binary);
        log << taken << ' ' << kind << ' ' << change << '\n';
    }
    std::replace(change.begin(), change.end(), '\\', '/');
    if (plan().failing.count(taken) != 0 || isFailingChange(kind, change)) {
        oneAtATime.unlock();
        return std::make_error_code(std::errc::io_error);
    }
    return {};
}

void end() {
    if (taken == plan().stopAfter) {
        std::_Exit(kStopped);
    }
    if (taken == plan().waitAfter && !plan().waitFor.empty()) {
        // A test that never lets go must not hang the run for ever.
        for (int waited = 0; waited < 12000; ++waited) {
            std::error_code error;
            if (std::filesystem::exists(plan().waitFor, error)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    oneAtATime.unlock();
}

} // namespace velmora::native::steps
