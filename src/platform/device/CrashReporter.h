#pragma once

#include <string>
#include <string_view>

// Is this a sanitizer build? (gcc says so with __SANITIZE_*__, clang with __has_feature.)
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLINKY_CRASH_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define PLINKY_CRASH_SANITIZED 1
#endif
#endif

namespace Engine {

// Writes crash reports as local text files, one per crash; nothing is ever sent anywhere.
// A report file holds "app:", "version:", "kind:" and "message:" lines, then a backtrace.
class CrashReporter {
  public:
    // Records the application id (expected: 10 lowercase hex digits; anything else is logged as
    // an error and kept as given) and prepares the report folder under the state home.
    static void Init(std::string_view appId);
    // Replaces the report folder (tests, a custom location). An empty folder turns files off;
    // reports then go only to stderr and the log.
    static void SetReportFolder(std::string folder);
    // Sanitizers catch faults with handlers of their own and print where they came from; a
    // handler of ours would take the signal first and hide that report, so they get none.
#ifdef PLINKY_CRASH_SANITIZED
    static constexpr bool kCatchesFatalSignals = false;
#else
    static constexpr bool kCatchesFatalSignals = true;
#endif

    // Reports uncaught exceptions (std::terminate) and, unless this is a sanitizer build, fatal
    // signals, after which the process still dies as it would have. Installs handlers once;
    // later calls do nothing.
    static void EnableUnhandledExceptionCapture();
    // A report that does not end the process, e.g. for a component tick that threw.
    static void ReportException(std::string_view where, std::string_view what);
    // The file written by the last ReportException; empty if it could not write one.
    static std::string LastReportPath();
    static std::string AppId();
    static bool IsValidAppId(std::string_view appId);
};

}  // namespace Engine

#undef PLINKY_CRASH_SANITIZED
