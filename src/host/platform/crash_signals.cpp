// Catches fatal signals on a stack of their own, hands the fault to the report, and lets the signal end
// the process.
#include "host/platform/crash_signals.h"

#include <ucontext.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

struct CrashState {
    void (*report)(const CrashInfo& info) = nullptr;
    volatile sig_atomic_t reporting = 0;
    alignas(16) char stack[64 * 1024];
};

CrashState crash;

u32 code_of(int signal, const siginfo_t* info) {
    switch (signal) {
    case SIGSEGV: return CRASH_ACCESS_VIOLATION;
    case SIGBUS: return CRASH_MISALIGNMENT;
    case SIGTRAP: return CRASH_BREAKPOINT;
    case SIGILL:
        return info->si_code == ILL_PRVOPC ? CRASH_PRIVILEGED_INSTRUCTION : CRASH_ILLEGAL_INSTRUCTION;
    case SIGFPE:
        switch (info->si_code) {
        case FPE_INTDIV: return CRASH_INTEGER_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return CRASH_INTEGER_OVERFLOW;
        case FPE_FLTDIV: return CRASH_FLOAT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return CRASH_FLOAT_OVERFLOW;
        case FPE_FLTUND: return CRASH_FLOAT_UNDERFLOW;
        case FPE_FLTRES: return CRASH_FLOAT_INEXACT;
        default: return CRASH_FLOAT_INVALID;
        }
    default: return 0;
    }
}

void on_fatal_signal(int signal, siginfo_t* info, void* context) {
    if (!crash.reporting) {
        crash.reporting = 1;
        const auto* uc = static_cast<const ucontext_t*>(context);
        CrashInfo report{};
        report.code = code_of(signal, info);
#if defined(__x86_64__)
        report.address = static_cast<u64>(uc->uc_mcontext.gregs[REG_RIP]);
        // Bit 1 of the page-fault error code tells a write from a read.
        report.access_write = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#else
        (void)uc;
        report.address = reinterpret_cast<u64>(info->si_addr);
#endif
        report.access_address = reinterpret_cast<u64>(info->si_addr);
        crash.report(report);
    }
    // The handler was installed to run once, so the default action now ends the process: a real fault recurs
    // when the instruction runs again, and a signal sent by another process is raised once more here.
    std::raise(signal);
}

// The request is handed on to whoever handles termination: the window layer while it runs, else the
// system's default, which ends the process.
void on_hangup(int) { ::kill(::getpid(), SIGTERM); }

} // namespace

void hangup_signal_install() {
    struct sigaction old {};
    // A hang-up that was ignored when the program started (nohup) stays ignored.
    if (sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = on_hangup;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

void crash_signals_install(void (*report)(const CrashInfo& info)) {
    crash.report = report;
    stack_t alt{};
    alt.ss_sp = crash.stack;
    alt.ss_size = sizeof crash.stack;
    sigaltstack(&alt, nullptr);
    struct sigaction action {};
    action.sa_sigaction = on_fatal_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP}) sigaction(s, &action, nullptr);
}
