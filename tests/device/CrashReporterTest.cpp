/*
 * Tests the crash reporter by really crashing. Code meant to die runs in a forked child, and the
 * parent then examines the wait status, the report files and the child's saved stderr. Tests of
 * ReportException and Init run in the test process itself and read error messages gathered by a
 * log sink. Each test has its own temporary folder, which also holds the state home, and the
 * fixture undoes the shared settings afterwards.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/CrashReporter.h"
#include "platform/device/Log.h"

using Engine::CrashReporter;
using Engine::Log;
using Engine::LogLevel;
namespace fs = std::filesystem;

namespace {

// Has to pass IsValidAppId, since Init logs an error for an invalid id and some tests count the
// errors.
constexpr const char* kAppId = "5f3a9c1e7b";

// A file that can't be opened gives an empty string, so a missing file shows up as a failed check
// rather than an exception.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> ReportFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    // A missing folder means no reports yet; directory_iterator would throw on it. The order of
    // the returned files is unspecified.
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("crash-") && name.ends_with(".txt")) files.push_back(entry.path());
    }
    return files;
}

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Lines after "backtrace:", which backtrace_symbols_fd fills in.
int BacktraceLines(const std::string& report) {
    auto at = report.find("backtrace:\n");
    // Returns -1 for a report without the section, to tell it apart from a section with no lines,
    // which gives 0.
    if (at == std::string::npos) return -1;
    // 11 is the length of "backtrace:" plus its newline, so counting starts with the first entry.
    return CountOf(report.substr(at + 11), "\n");
}

// A temp folder per test; the crash reporter's folder is switched off again afterwards.
class CrashReporterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // chose.
        char pattern[] = "/tmp/plinky-crash-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        reports_ = root_ / "reports";
        // Init prepares a folder under the state home; keep that out of the real home.
        const char* stateHome = std::getenv("XDG_STATE_HOME");
        // Copied at once, since the setenv below may invalidate the pointer. An empty optional
        // means the variable was unset, so TearDown unsets it instead of restoring an empty value.
        if (stateHome) savedStateHome_ = stateHome;
        setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
        // The sink captures this fixture, so TearDown has to remove it before the object goes
        // away.
        sink_ = Log::AddSink([this](LogLevel level, std::string_view message) {
            if (level == LogLevel::Error) errors_.emplace_back(message);
        });
    }
    void TearDown() override {
        Log::SetEchoToStderr(false);
        CrashReporter::SetReportFolder("");
        Log::SetEchoToStderr(true);
        Log::RemoveSink(sink_);
        if (savedStateHome_) {
            setenv("XDG_STATE_HOME", savedStateHome_->c_str(), 1);
        } else {
            unsetenv("XDG_STATE_HOME");
        }
        fs::remove_all(root_);
    }

    // Runs body in a forked child whose stderr goes to a file. The child never returns into the
    // test runner: it dies by a signal or leaves with _exit.
    int RunInChild(const std::function<void()>& body) {
        // The child works on a copy of the process's memory. Handlers and settings that body
        // changes don't reach the parent, which sees just the files and the wait status.
        pid_t pid = fork();
        if (pid < 0) {
            ADD_FAILURE() << "fork failed";
            return 0;
        }
        if (pid == 0) {
            // Keeps the deliberate crashes from writing core files.
            rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            int err = open((root_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // Replacing descriptor 2 itself also catches direct writes, such as those made from a
            // signal handler, not just output through stdio.
            if (err >= 0) dup2(err, 2);
            body();
            // Reached when body returns without dying. _exit skips exit handlers and doesn't flush
            // stdio buffers copied from the parent, which would print their text twice.
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // This is the raw wait status, to be read with WIFEXITED, WIFSIGNALED and related macros,
        // not a plain exit code.
        return status;
    }

    // The order matters: Init picks a folder under the state home, and SetReportFolder then
    // replaces it. Capture comes last, once the destination is set. Called in the child, so the
    // parent's handlers stay as they were.
    void StartCapture() {
        CrashReporter::Init(kAppId);
        CrashReporter::SetReportFolder(reports_.string());
        CrashReporter::EnableUnhandledExceptionCapture();
    }

    std::string ChildStderr() const { return ReadFile(root_ / "stderr.txt"); }

    fs::path root_, reports_;
    std::optional<std::string> savedStateHome_;
    std::vector<std::string> errors_;
    int sink_ = 0;
};

// Sanitizer builds leave fatal signals to the sanitizer (see the handler test below).
#define SKIP_WITHOUT_SIGNAL_REPORTS()                                                          \
    do {                                                                                       \
        if (!CrashReporter::kCatchesFatalSignals)                                              \
            GTEST_SKIP() << "sanitizer build: fatal signals go to the sanitizer's own report"; \
    } while (false)

// The order gives each signal its bit in the handler test. Five bits fit into the eight that an
// exit code carries.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void ExpectDiedBy(int status, int signal) {
    // A failed ASSERT leaves this helper but not the test that called it, so the caller goes on to
    // its report checks.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited normally with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
}

// Volatile forces a real read at each level, so the compiler can't treat the recursion as endless
// and drop it.
volatile bool keepRecursing = true;

void Recurse(int depth) {
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    if (keepRecursing) Recurse(depth + 1);
    // Work after the recursive call keeps it from being a tail call, which could run as a loop and
    // never use up the stack.
    pad[1] = pad[0];
}

void ThrowRuntimeError() {
    throw std::runtime_error("boom");
}

}  // namespace

TEST_F(CrashReporterTest, SignalHandlersAreInstalledOnlyOutsideSanitizerBuilds) {
    // In a child, whose handlers start as the runtime left them: bit i is set when capture
    // replaced the handler of kFatalSignals[i] with one that runs on the alternate stack.
    int status = RunInChild([&] {
        struct sigaction before[std::size(kFatalSignals)]{};
        // Passing null as the new action just reads the current handler, so this loop changes
        // nothing.
        for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
            sigaction(kFatalSignals[i], nullptr, &before[i]);
        StartCapture();
        int replaced = 0;
        for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
            struct sigaction after {};
            sigaction(kFatalSignals[i], nullptr, &after);
            bool changed = after.sa_sigaction != before[i].sa_sigaction;
            // SA_SIGINFO gives the handler a siginfo_t, which carries the address of a memory
            // fault.
            if (changed && (after.sa_flags & SA_ONSTACK) && (after.sa_flags & SA_SIGINFO))
                replaced |= 1 << i;
        }
        // The bit mask travels back as the exit code, the simplest way to get a number out of the
        // child.
        _exit(replaced);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "child died by signal " << WTERMSIG(status);
    // With five signals this is (1 << 5) - 1 = 31, one bit for each.
    int all = (1 << std::size(kFatalSignals)) - 1;
    EXPECT_EQ(WEXITSTATUS(status), CrashReporter::kCatchesFatalSignals ? all : 0)
        << "bit i: the handler of kFatalSignals[i] was replaced";
}

TEST_F(CrashReporterTest, FatalSignalsWriteOneReportAndStillKill) {
    SKIP_WITHOUT_SIGNAL_REPORTS();
    struct Case {
        int signal;
        const char* name;
        std::function<void()> crash;
    };
    const Case cases[] = {
        {SIGSEGV, "SIGSEGV", [] { raise(SIGSEGV); }}, {SIGBUS, "SIGBUS", [] { raise(SIGBUS); }},
        {SIGFPE, "SIGFPE", [] { raise(SIGFPE); }},    {SIGILL, "SIGILL", [] { raise(SIGILL); }},
        {SIGABRT, "SIGABRT", [] { std::abort(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that exactly one file can be expected afterwards.
        fs::remove_all(reports_);
        int status = RunInChild([&] {
            StartCapture();
            c.crash();
        });
        // Writing a report must not swallow the signal: the parent still has to see the child
        // killed by it.
        ExpectDiedBy(status, c.signal);
        std::vector<fs::path> files = ReportFiles(reports_);
        ASSERT_EQ(files.size(), 1u);
        std::string report = ReadFile(files[0]);
        EXPECT_TRUE(report.starts_with(std::string("app: ") + kAppId + "\n")) << report;
        EXPECT_NE(report.find("version: " PLINKY_VERSION "\n"), std::string::npos) << report;
        EXPECT_NE(report.find(std::string("kind: signal ") + c.name + "\n"), std::string::npos)
            << report;
        EXPECT_NE(report.find("message: "), std::string::npos) << report;
        // Asks for at least two entries; the -1 for a missing section fails as well.
        EXPECT_GT(BacktraceLines(report), 1) << report;
        // The child also has to name the report file on stderr, so a user can find it.
        EXPECT_NE(ChildStderr().find(files[0].string()), std::string::npos) << ChildStderr();
    }
}

TEST_F(CrashReporterTest, RealFaultsAreReported) {
    SKIP_WITHOUT_SIGNAL_REPORTS();
    // A page nobody may touch: a real fault that no sanitizer turns into an error of its own.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    char address[32];
    // Padded to sixteen digits because the report is searched for this exact text: 0x7f12a000
    // becomes "at 0x000000007f12a000". The child inherits the mapping at the same address, so the
    // parent can work it out in advance.
    std::snprintf(address, sizeof address, "at 0x%016llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(page)));
    struct Case {
        const char* name;
        std::function<void()> crash;
        std::string detail;
    };
    // The address of the overflow can't be known beforehand, so that case looks for the wording
    // instead.
    const Case cases[] = {
        {"protected page", [page] { *static_cast<volatile int*>(page) = 1; }, address},
        // Needs the handler's own stack: the thread's stack is used up.
        {"stack overflow", [] { Recurse(0); }, "invalid memory access"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(reports_);
        int status = RunInChild([&] {
            StartCapture();
            c.crash();
        });
        ExpectDiedBy(status, SIGSEGV);
        std::vector<fs::path> files = ReportFiles(reports_);
        ASSERT_EQ(files.size(), 1u) << ChildStderr();
        std::string report = ReadFile(files[0]);
        EXPECT_NE(report.find("kind: signal SIGSEGV"), std::string::npos) << report;
        EXPECT_NE(report.find(c.detail), std::string::npos) << report;
    }
    munmap(page, 4096);
}

// Not skipped in sanitizer builds, since these reports come from std::terminate and not from a
// caught signal.
TEST_F(CrashReporterTest, UncaughtExceptionsWriteOneTerminateReport) {
    struct Case {
        const char* name;
        std::function<void()> crash;
        std::vector<std::string> expected;
    };
    // The throws happen in a new thread because an exception leaving a thread's function calls
    // std::terminate. Thrown directly in body, it could unwind into the test runner's own catch
    // inside the child.
    const Case cases[] = {
        {"runtime_error",
         [] { std::thread(ThrowRuntimeError).join(); },
         {"std::runtime_error", "boom"}},
        {"int", [] { std::thread([] { throw 42; }).join(); }, {"of type int"}},
        {"no exception", [] { std::terminate(); }, {"without an active exception"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(reports_);
        int status = RunInChild([&] {
            StartCapture();
            c.crash();
        });
        // abort() raises SIGABRT after the report; that must not add a second one.
        ExpectDiedBy(status, SIGABRT);
        std::vector<fs::path> files = ReportFiles(reports_);
        ASSERT_EQ(files.size(), 1u) << ChildStderr();
        std::string report = ReadFile(files[0]);
        EXPECT_NE(report.find("app: 5f3a9c1e7b\n"), std::string::npos) << report;
        EXPECT_NE(report.find("kind: terminate\n"), std::string::npos) << report;
        EXPECT_EQ(report.find("SIGABRT"), std::string::npos) << report;
        for (const std::string& part : c.expected)
            EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    }
}

TEST_F(CrashReporterTest, UnwritableFolderLogsOnceAndReportsToStderr) {
    SKIP_WITHOUT_SIGNAL_REPORTS();
    // A plain file where a parent folder is needed makes creating the folder fail whatever the
    // user's permissions, even for root.
    std::ofstream(root_ / "file") << "in the way";
    int status = RunInChild([&] {
        CrashReporter::Init(kAppId);
        CrashReporter::SetReportFolder((root_ / "file" / "crashes").string());
        CrashReporter::EnableUnhandledExceptionCapture();
        raise(SIGSEGV);
    });
    ExpectDiedBy(status, SIGSEGV);
    std::string err = ChildStderr();
    // The complaint must appear exactly once, and the crash itself must still be reported on
    // stderr.
    EXPECT_EQ(CountOf(err, "cannot create report folder"), 1) << err;
    EXPECT_NE(err.find("kind: signal SIGSEGV"), std::string::npos) << err;
    EXPECT_NE(err.find("app: 5f3a9c1e7b"), std::string::npos) << err;
}

TEST_F(CrashReporterTest, ReportExceptionWritesAFileAndCarriesOn) {
    Log::SetEchoToStderr(false);
    CrashReporter::Init(kAppId);
    CrashReporter::SetReportFolder(reports_.string());
    CrashReporter::ReportException("Balloon.Tick", "index out of range");
    // Read before the second report, which replaces the stored path.
    std::string first = CrashReporter::LastReportPath();
    CrashReporter::ReportException("Bubble.Tick", "first line\nkind: forged");
    std::string second = CrashReporter::LastReportPath();
    Log::SetEchoToStderr(true);

    EXPECT_EQ(ReportFiles(reports_).size(), 2u);
    // Two reports in quick succession need different names, or the second would overwrite the
    // first.
    ASSERT_NE(first, second);
    std::string report = ReadFile(first);
    EXPECT_TRUE(report.starts_with("app: 5f3a9c1e7b\nversion: " PLINKY_VERSION
                                   "\nkind: exception\nmessage: Balloon.Tick: index out of range\n"
                                   "backtrace:\n"))
        << report;
    // A multi-line message stays on its line, so it cannot pose as another field.
    std::string multiLine = ReadFile(second);
    EXPECT_NE(multiLine.find("message: Bubble.Tick: first line kind: forged\n"), std::string::npos)
        << multiLine;
    EXPECT_EQ(CountOf(multiLine, "kind: "), 2) << multiLine;  // its own field plus the message

    // One error for each report, and the first must name both the message and the file.
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_NE(errors_[0].find("Balloon.Tick: index out of range"), std::string::npos);
    EXPECT_NE(errors_[0].find(first), std::string::npos) << errors_[0];
}

TEST_F(CrashReporterTest, ReportExceptionWithoutAFolderStillLogs) {
    Log::SetEchoToStderr(false);
    CrashReporter::SetReportFolder(reports_.string());
    // Writes a real report first, so there is an earlier path that could wrongly be kept.
    CrashReporter::ReportException("A", "one");
    ASSERT_FALSE(CrashReporter::LastReportPath().empty());
    CrashReporter::SetReportFolder("");
    // Drops the error from the first report, so the count below covers the second alone.
    errors_.clear();
    CrashReporter::ReportException("Egg.Tick", "cracked");
    Log::SetEchoToStderr(true);
    EXPECT_EQ(CrashReporter::LastReportPath(), "") << "no stale path from the earlier report";
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("Egg.Tick: cracked"), std::string::npos);
    EXPECT_NE(errors_[0].find("no report file"), std::string::npos) << errors_[0];
}

TEST_F(CrashReporterTest, InitPreparesTheStateFolderAndChecksTheAppId) {
    Log::SetEchoToStderr(false);

    struct Case {
        std::string id;
        bool valid;
    };
    // Valid ids are ten characters from 0-9 and a-f; upper case, nine or eleven characters, a "g"
    // and an empty id are refused. The last case gives its length explicitly, because a plain
    // literal would end at the zero byte and be just another id of nine characters.
    const Case cases[] = {{kAppId, true},
                          {"0123456789", true},
                          {"5F3A9C1E7B", false},
                          {"5f3a9c1e7", false},
                          {"5f3a9c1e7bb", false},
                          {"5f3a9c1e7g", false},
                          {"", false},
                          {std::string("5f3a9c1e7\0", 10), false}};
    for (const Case& c : cases) {
        errors_.clear();
        CrashReporter::Init(c.id);
        EXPECT_EQ(CrashReporter::IsValidAppId(c.id), c.valid) << c.id;
        EXPECT_EQ(errors_.size(), c.valid ? 0u : 1u) << c.id;
        // Even a refused id is stored, so AppId returns exactly what was passed in.
        EXPECT_EQ(CrashReporter::AppId(), c.id) << "kept as given";
    }
    // The loop ended on an invalid id, so a valid one is set again before the report.
    CrashReporter::Init(kAppId);
    CrashReporter::ReportException("Init", "check");
    Log::SetEchoToStderr(true);

    // No SetReportFolder call here: the report must land in the folder Init derives from
    // XDG_STATE_HOME, which SetUp pointed at root_ / "state".
    fs::path folder = root_ / "state" / "plinky" / "crashes";
    EXPECT_TRUE(fs::is_directory(folder));
    std::vector<fs::path> files = ReportFiles(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].string(), CrashReporter::LastReportPath());
}
