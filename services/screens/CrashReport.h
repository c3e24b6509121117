#pragma once

#include <csignal>
#include <functional>
#include <string>

// The native crash hook. The handler only does async-signal-safe work: it
// writes a marker file with write(2), puts back the action that was
// installed before and raises the signal again, so the process dies (or
// goes on, for an ignored signal) as it would have without the hook. It
// runs on its own stack, so a stack overflow can still be recorded. The
// crash reaches the SDK at the next launch, from the marker.
//
// Broken pipes are no crash (the HTTP client suppresses them) and are not
// hooked.
class CrashReport {
public:
    // The signals hooked, in the order they are installed.
    static constexpr int kSignals[] = {SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSTKFLT};

    // Where the marker goes; must be set before install().
    static void setMarkerPath(const std::string& path);
    static const std::string& getMarkerPath();
    // Installs the handler for every signal above, keeping the earlier actions.
    static void install();
    // Puts the earlier actions back (tests, shutdown).
    static void uninstall();
    static bool isInstalled();
    // When an earlier run left the marker: calls report once and removes it.
    // True when there was one.
    static bool reportEarlierCrash(const std::function<void()>& report);

private:
    static void onSignal(int signal, siginfo_t* info, void* context);
};
