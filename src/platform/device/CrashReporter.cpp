/*
 * Turns crashes and caught exceptions into text reports. Init or SetReportFolder fills static
 * buffers with the app id and folder, and EnableUnhandledExceptionCapture then installs the
 * terminate and signal handlers. Both handlers claim the crashing flag, describe the failure into
 * fixed buffers and go through WriteFatalReport, taking no lock on the way. ReportException uses
 * the same OpenReport and WriteReport but holds settingsMutex, keeps its own buffers and lets the
 * process live. Until a folder is set, fatal reports go to stderr.
 */
#include "platform/device/CrashReporter.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <typeinfo>

#include "platform/device/FixedText.h"
#include "platform/device/Log.h"
#include "platform/device/XdgPaths.h"

namespace Engine {
namespace {

struct FatalSignal {
    int number;
    const char* name;
    const char* description;
};

// Drives both sides: InstallSignalHandlers hooks what is listed here, and FindSignal looks up the
// words for the report.
constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV", "invalid memory access"},
    {SIGBUS, "SIGBUS", "bus error"},
    {SIGFPE, "SIGFPE", "arithmetic fault"},
    {SIGILL, "SIGILL", "illegal instruction"},
    {SIGABRT, "SIGABRT", "abort"},
};

constexpr int kMaxFrames = 64;
// Space kept free after the folder for the name OpenReport adds. At its longest that is 7 for
// "/crash-", 20 for the seconds, 20 for the pid, 10 for the counter, two dashes and ".txt": 63
// characters.
constexpr std::size_t kFileNameRoom = 96;

// An atomic built on a hidden lock could hang a handler that interrupted the lock's holder.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<unsigned>::is_always_lock_free);

// Everything a signal handler reads or writes lives in static storage, filled in beforehand.
std::mutex settingsMutex;
// A second copy of the app id, which a handler can read without locking settingsMutex or touching
// a std::string.
FixedText appIdText;
FixedText folder;
// Set by the first fatal path to get here and never reset, so terminate and signal handling share
// a single report.
std::atomic<bool> crashing{false};
// Shared by the fatal and non-fatal paths, which keeps their file names apart within one process.
std::atomic<unsigned> reportCount{0};
bool captureEnabled = false;

// The fatal path and the non-fatal path have their own buffers so they never clobber each other.
FixedText fatalPath, fatalKind, fatalMessage, fatalLine;
FixedText plainPath, plainMessage, plainLine;

// A stack of its own for the handlers, so a stack overflow can still be reported.
alignas(16) char alternateStack[64 * 1024];

std::string& AppIdString() {
    static std::string* id = new std::string();  // never destroyed: reports may come at exit
    return *id;
}

// Guarded by settingsMutex. ReportException alone writes it; fatal reports leave it as it was.
std::string& LastPathString() {
    static std::string* path = new std::string();
    return *path;
}

// Uses bare write(), which a signal handler may call, unlike stdio. A short write resumes with the
// rest and EINTR retries; other failures drop the remaining text, since a dying process has
// nowhere to report them.
void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void WriteField(int fd, FixedText& line, std::string_view name, std::string_view value) {
    line.Clear();
    line.Append(name).Append(": ").AppendPrintable(value);
    WriteAll(fd, line.View());
    // The newline bypasses the line buffer, so a value long enough to be truncated still ends its
    // line.
    WriteAll(fd, "\n");
}

// Async-signal-safe apart from backtrace(), which was warmed up when capture was enabled.
void WriteReport(int fd, std::string_view kind, std::string_view message, FixedText& line) {
    WriteField(fd, line, "app", appIdText.View());
    WriteField(fd, line, "version", PLINKY_VERSION);
    WriteField(fd, line, "kind", kind);
    WriteField(fd, line, "message", message);
    WriteAll(fd, "backtrace:\n");
    void* frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    // Writes straight to the descriptor; backtrace_symbols() would allocate its result with
    // malloc.
    backtrace_symbols_fd(frames, count, fd);
}

// Returns an open file or -1 (errno tells why); the name goes into path.
int OpenReport(FixedText& path) {
    if (folder.Size() == 0) {
        errno = ENOENT;
        return -1;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Each attempt takes a fresh number. Process 812 writing its third report at second 1700000000
    // gets "crash-1700000000-812-3.txt". After 16 collisions errno is still EEXIST for the caller.
    for (int attempt = 0; attempt < 16; ++attempt) {
        path.Clear();
        path.Append(folder.View()).Append("/crash-").AppendSigned(now.tv_sec).Append("-");
        path.AppendDecimal(static_cast<std::uint64_t>(getpid())).Append("-");
        path.AppendDecimal(reportCount.fetch_add(1) + 1).Append(".txt");
        // O_EXCL refuses an existing name rather than overwriting an older report, and 0600 keeps
        // the file readable by its owner.
        int fd = open(path.CStr(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // A name taken by an earlier process with the same pid: try the next number.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Callers pass views into fatalKind and fatalMessage, so those buffers must stay untouched here;
// fatalLine is the scratch space.
void WriteFatalReport(std::string_view kind, std::string_view message) {
    int fd = OpenReport(fatalPath);
    if (fd < 0) {
        WriteAll(2, "Crash: no report file could be written; the report follows.\n");
        WriteReport(2, kind, message, fatalLine);
        return;
    }
    WriteReport(fd, kind, message, fatalLine);
    close(fd);
    fatalLine.Clear();
    fatalLine.Append("Crash (").Append(kind).Append("): report written to ");
    fatalLine.Append(fatalPath.View()).Append("\n");
    WriteAll(2, fatalLine.View());
}

const FatalSignal* FindSignal(int number) {
    for (const FatalSignal& entry : kFatalSignals) {
        if (entry.number == number) return &entry;
    }
    return nullptr;
}

// Builds kind and message without allocating. A read through address 0 on Linux x86-64 gives
// "invalid memory access (signal 11, code 1) at 0x0000000000000000", while abort() has a negative
// si_code and takes the "sent by pid" form.
void DescribeSignal(const FatalSignal& entry, const siginfo_t* info) {
    fatalKind.Clear();
    fatalKind.Append("signal ").Append(entry.name);
    fatalMessage.Clear();
    fatalMessage.Append(entry.description).Append(" (signal ").AppendSigned(entry.number);
    if (info == nullptr) {
        fatalMessage.Append(")");
    } else if (info->si_code <= 0) {
        // Sent with kill() or raise() rather than caused by an instruction.
        fatalMessage.Append(", sent by pid ").AppendSigned(info->si_pid).Append(")");
    } else {
        fatalMessage.Append(", code ").AppendSigned(info->si_code).Append(") at ");
        fatalMessage.AppendHex(reinterpret_cast<std::uintptr_t>(info->si_addr));
    }
}

// Dying by the signal itself, rather than calling exit, lets the parent process see the true cause
// and allows a core dump.
void DieWithDefaultAction(int number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    raise(number);
}

void OnFatalSignal(int number, siginfo_t* info, void*) {
    // One report per crash: abort() after a terminate report, or a fault inside this handler,
    // only finishes the dying.
    if (!crashing.exchange(true)) {
        const FatalSignal* entry = FindSignal(number);
        if (entry != nullptr) {
            DescribeSignal(*entry, info);
            WriteFatalReport(fatalKind.View(), fatalMessage.View());
        }
    }
    DieWithDefaultAction(number);
}

// Must run while the exception is still current, as it is in a terminate handler. A
// std::runtime_error holding "disk full" becomes "uncaught exception of type std::runtime_error:
// disk full".
void DescribeCurrentException() {
    fatalMessage.Clear();
    std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) {
        fatalMessage.Append("terminate called without an active exception");
        return;
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    fatalMessage.Append("uncaught exception of type ").Append(demangled ? demangled : type->name());
    // Demangling returns malloc'ed memory, or null on failure, which free() accepts.
    std::free(demangled);
    // Rethrowing lets the catch clauses find out whether the object has a what() to quote.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& error) {
        fatalMessage.Append(": ").Append(error.what());
    } catch (...) {
        // Not a std::exception: the type name is all there is.
    }
}

void OnTerminate() {
    if (!crashing.exchange(true)) {
        DescribeCurrentException();
        WriteFatalReport("terminate", fatalMessage.View());
    }
    // A terminate handler must not return. The SIGABRT raised here finds crashing already set, so
    // no second report is written.
    std::abort();
}

// Unused in sanitizer builds, which leave fatal signals to the sanitizer.
[[maybe_unused]] void InstallAlternateStack() {
    stack_t current{};
    // Keeps an alternate stack that is already in place. The setting belongs to the calling
    // thread, so it matters which thread enables capture.
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
}

[[maybe_unused]] void InstallSignalHandlers() {
    for (const FatalSignal& entry : kFatalSignals) {
        struct sigaction action {};
        action.sa_sigaction = OnFatalSignal;
        // SA_SIGINFO supplies the code and address, and SA_ONSTACK selects the alternate stack.
        // SA_NODEFER leaves the signal unblocked, so raise() in DieWithDefaultAction acts at once
        // instead of waiting for the handler to return.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(entry.number, &action, nullptr);
    }
}

// Returns an error to log, or an empty string.
std::string PrepareFolder(const std::string& path) {
    // The caller holds settingsMutex. Clearing first means an empty or overlong path leaves no
    // folder, which OpenReport takes as files being off.
    folder.Clear();
    if (path.empty()) return "CrashReporter: no report folder; crash reports go to stderr only";
    if (path.size() > FixedText::kCapacity - kFileNameRoom)
        return "CrashReporter: report folder path too long; crash reports go to stderr only";
    // Stored before the folder is created, so it stays set if that fails and ReportException can
    // try again.
    folder.Append(path);
    if (!XdgPaths::EnsureFolder(path))
        return "CrashReporter: cannot create report folder " + path + ": " + std::strerror(errno);
    return {};
}

void LogIfError(const std::string& error) {
    if (!error.empty()) Log::Error(error);
}

}  // namespace

bool CrashReporter::IsValidAppId(std::string_view appId) {
    if (appId.size() != 10) return false;
    for (char c : appId) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

void CrashReporter::Init(std::string_view appId) {
    std::string stateHome = XdgPaths::StateHome();
    std::string error;
    {
        std::lock_guard lock(settingsMutex);
        AppIdString() = appId;
        appIdText.Clear();
        appIdText.Append(appId);
        // An empty state home stays empty; appending to it would yield "/crashes" at the
        // filesystem root.
        error = PrepareFolder(stateHome.empty() ? std::string() : stateHome + "/crashes");
    }
    if (!IsValidAppId(appId)) {
        FixedText shown;
        shown.AppendPrintable(appId);
        Log::Error("CrashReporter: app id \"" + std::string(shown.View()) +
                   "\" is not 10 lowercase hex digits");
    }
    // Logged after the lock is released: settingsMutex is not recursive, so a logger calling back
    // into this class would otherwise deadlock.
    LogIfError(error);
}

void CrashReporter::SetReportFolder(std::string path) {
    std::string error;
    {
        std::lock_guard lock(settingsMutex);
        error = PrepareFolder(path);
    }
    LogIfError(error);
}

void CrashReporter::EnableUnhandledExceptionCapture() {
    std::lock_guard lock(settingsMutex);
    if (captureEnabled) return;
    captureEnabled = true;
    // The first backtrace() loads libgcc, which allocates; do it now rather than in a handler.
    void* warmUp[1];
    backtrace(warmUp, 1);
    std::set_terminate(OnTerminate);
    if constexpr (kCatchesFatalSignals) {
        InstallAlternateStack();
        InstallSignalHandlers();
    }
}

void CrashReporter::ReportException(std::string_view where, std::string_view what) {
    std::string logLine = "Exception in " + std::string(where) + ": " + std::string(what);
    {
        std::lock_guard lock(settingsMutex);
        // The folder may have been removed since start-up.
        if (folder.Size() != 0) XdgPaths::EnsureFolder(std::string(folder.View()));
        // These buffers are shared by all callers, so the lock must be held until the report is
        // written.
        plainMessage.Clear();
        plainMessage.Append(where).Append(": ").Append(what);
        int fd = OpenReport(plainPath);
        if (fd >= 0) {
            WriteReport(fd, "exception", plainMessage.View(), plainLine);
            close(fd);
            LastPathString() = plainPath.CStr();
            logLine += " (report: " + LastPathString() + ")";
        } else {
            std::string reason = folder.Size() == 0 ? "no report folder" : std::strerror(errno);
            // Forgets the previous report, so LastReportPath does not pass an old file off as this
            // one.
            LastPathString().clear();
            logLine += " (no report file: " + reason + ")";
        }
    }
    Log::Error(logLine);
}

std::string CrashReporter::LastReportPath() {
    std::lock_guard lock(settingsMutex);
    return LastPathString();
}

std::string CrashReporter::AppId() {
    std::lock_guard lock(settingsMutex);
    return AppIdString();
}

}  // namespace Engine
