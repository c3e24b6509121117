/*
 * Leaves a marker file when a hooked signal strikes, so that a later run can tell that a crash
 * happened. setMarkerPath and install prepare one shared HookState, onSignal writes the marker
 * from it and passes the signal on, and reportEarlierCrash finds and deletes the marker. Both runs
 * must use the same path.
 */
#include "services/screens/CrashReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kMaxSignal = 65;
// Everything the handler reads is prepared here beforehand: no allocation
// or locking happens inside it.
struct HookState {
    std::string markerPath;
    char markerPathBuffer[4096] = {};
    struct sigaction previous[kMaxSignal] = {};
    bool hooked[kMaxSignal] = {};
    bool installed = false;
    std::unique_ptr<char[]> altStack;
};

HookState& state() {
    // install calls this before any hook is set, so the handler finds the object already built.
    static HookState hook;
    return hook;
}

}  // namespace

void CrashReport::setMarkerPath(const std::string& path) {
    HookState& hook = state();
    hook.markerPath = path;
    std::snprintf(hook.markerPathBuffer, sizeof hook.markerPathBuffer, "%s", path.c_str());
}

const std::string& CrashReport::getMarkerPath() { return state().markerPath; }

bool CrashReport::isInstalled() { return state().installed; }

void CrashReport::install() {
    HookState& hook = state();
    if (hook.installed) return;
    // Its own stack, so an overflowed one can still be handled.
    const std::size_t size = SIGSTKSZ < 65536 ? 65536 : SIGSTKSZ;
    // Kept through uninstall, since the system still points to this memory; a later install uses
    // it again.
    if (!hook.altStack) hook.altStack = std::make_unique<char[]>(size);
    stack_t stack{};
    stack.ss_sp = hook.altStack.get();
    stack.ss_size = size;
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);

    for (const int signal : kSignals) {
        struct sigaction action{};
        action.sa_sigaction = &CrashReport::onSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND restores the default action on entry, so the same fault inside the handler
        // ends the process instead of looping.
        action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
        // Marked only on success, so a slot of previous that was never filled is not restored
        // later.
        if (sigaction(signal, &action, &hook.previous[signal]) == 0) hook.hooked[signal] = true;
    }
    hook.installed = true;
}

void CrashReport::uninstall() {
    HookState& hook = state();
    for (const int signal : kSignals) {
        if (!hook.hooked[signal]) continue;
        sigaction(signal, &hook.previous[signal], nullptr);
        hook.hooked[signal] = false;
    }
    hook.installed = false;
}

void CrashReport::onSignal(int signal, siginfo_t* /*info*/, void* /*context*/) {
    HookState& hook = state();
    // An empty path means no marker, but the signal is still passed on below.
    if (hook.markerPathBuffer[0] != '\0') {
        const int fd = ::open(hook.markerPathBuffer, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            char text[16];
            // The signal number as decimal digits, by hand (no snprintf here).
            int n = 0;
            char digits[8];
            int value = signal;
            // Digits come out lowest first: 15 gives 5, then 1, and the next loop reverses them.
            do {
                digits[n++] = static_cast<char>('0' + value % 10);
                value /= 10;
            } while (value > 0 && n < 7);
            int length = 0;
            while (n > 0) text[length++] = digits[--n];
            text[length++] = '\n';
            ssize_t ignored = ::write(fd, text, static_cast<std::size_t>(length));
            (void)ignored;
            ::close(fd);
        }
    }
    // The earlier action (default, ignore or a handler) decides what the
    // raised signal does once this handler returns.
    if (signal > 0 && signal < kMaxSignal && hook.hooked[signal]) {
        sigaction(signal, &hook.previous[signal], nullptr);
        hook.hooked[signal] = false;
    } else {
        struct sigaction fallback{};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
    }
    // The signal is blocked while its handler runs, so this one waits until the return, when the
    // action set above takes it.
    raise(signal);
}

bool CrashReport::reportEarlierCrash(const std::function<void()>& report) {
    const std::string& path = state().markerPath;
    // Only the file's existence counts; the number inside is not read.
    if (path.empty() || ::access(path.c_str(), F_OK) != 0) return false;
    ::unlink(path.c_str());
    // The marker is already deleted, so a crash inside report does not announce the same one
    // again.
    if (report) report();
    return true;
}
