#include "tests/support/FloatingPointTraps.h"

#include <cstdio>

#ifdef _WIN32
#include "platform/os/Win32Compat.h"
#else
#include <ucontext.h>
#include <csignal>
#endif

namespace {

std::atomic<int> g_traps{0};
// Zero stands for no trap noted yet.
std::atomic<long> g_firstTrap{0};

// The exchange succeeds only while the stored code is zero, so later traps raise the count but
// keep the first code. The code goes in before the count, so a reader who sees a count above zero
// also finds a code.
void noteTrap(long code) {
    long none = 0;
    g_firstTrap.compare_exchange_strong(none, code);
    g_traps.fetch_add(1);
}

// The trapped context resumes with every exception masked and no flag pending.
void maskAll(std::uint32_t& mxcsr, std::uint16_t& x87Control, std::uint16_t& x87Status) {
    // With divide-by-zero unmasked and its flag set, 0x1D84 becomes 0x1F84 and then 0x1F80. On the
    // x87 a pending exception would fire at the next waiting instruction, so its status is cleared
    // too.
    mxcsr = (mxcsr | testsupport::kMxcsrMasks) & ~testsupport::kMxcsrFlags;
    x87Control = static_cast<std::uint16_t>(x87Control | testsupport::kX87Masks);
    // Flags, stack fault, summary and busy bits.
    x87Status = static_cast<std::uint16_t>(x87Status & ~0x80FFu);
}

#ifdef _WIN32

bool isFloatingPointTrap(DWORD code) {
    switch (code) {
        case STATUS_FLOAT_DENORMAL_OPERAND:
        case STATUS_FLOAT_DIVIDE_BY_ZERO:
        case STATUS_FLOAT_INEXACT_RESULT:
        case STATUS_FLOAT_INVALID_OPERATION:
        case STATUS_FLOAT_OVERFLOW:
        case STATUS_FLOAT_STACK_CHECK:
        case STATUS_FLOAT_UNDERFLOW:
        case STATUS_FLOAT_MULTIPLE_FAULTS:
        case STATUS_FLOAT_MULTIPLE_TRAPS: return true;
        default: return false;
    }
}

LONG CALLBACK onException(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    // Other exceptions pass on to the next handler untouched.
    if (!isFloatingPointTrap(code)) return EXCEPTION_CONTINUE_SEARCH;
    noteTrap(static_cast<long>(code));
    CONTEXT* context = info->ContextRecord;
    std::uint32_t mxcsr = context->MxCsr;
    std::uint16_t control = context->FltSave.ControlWord;
    std::uint16_t status = context->FltSave.StatusWord;
    maskAll(mxcsr, control, status);
    context->MxCsr = mxcsr;
    // The context holds MXCSR twice; both copies are kept equal.
    context->FltSave.MxCsr = mxcsr;
    context->FltSave.ControlWord = control;
    context->FltSave.StatusWord = status;
    // The trapped instruction runs again, now masked, and gives its default result, such as
    // infinity for 1 / 0.
    return EXCEPTION_CONTINUE_EXECUTION;
}

#else

struct sigaction g_previous;

void onSignal(int, siginfo_t* info, void* raw) {
    noteTrap(info->si_code);
    auto* context = static_cast<ucontext_t*>(raw);
    // Points into the saved signal frame, so the changes below take effect when the handler
    // returns.
    auto* fp = context->uc_mcontext.fpregs;
    std::uint32_t mxcsr = fp->mxcsr;
    std::uint16_t control = fp->cwd;
    std::uint16_t status = fp->swd;
    maskAll(mxcsr, control, status);
    fp->mxcsr = mxcsr;
    fp->cwd = control;
    fp->swd = status;
}

#endif

}  // namespace

namespace testsupport {

FloatingPointControl readFloatingPointControl() {
    FloatingPointControl control{};
    asm volatile("stmxcsr %0" : "=m"(control.mxcsr));
    asm volatile("fnstcw %0" : "=m"(control.x87Control));
    return control;
}

void writeFloatingPointControl(const FloatingPointControl& control) {
    // Old SSE flags go first, while the old masks still hold, and the x87 flags go before its new
    // control word. The SSE flags stored in `control` come back with the last load; the x87 flags
    // stay clear.
    std::uint32_t cleared = 0;
    asm volatile("stmxcsr %0" : "=m"(cleared));
    cleared &= ~kMxcsrFlags;
    asm volatile("ldmxcsr %0" : : "m"(cleared) : "memory");
    // The form without a wait, so a pending x87 exception is dropped instead of raised here.
    asm volatile("fnclex" : : : "memory");
    asm volatile("fldcw %0" : : "m"(control.x87Control) : "memory");
    asm volatile("ldmxcsr %0" : : "m"(control.mxcsr) : "memory");
}

std::uint16_t readX87Flags() {
    std::uint16_t status = 0;
    asm volatile("fnstsw %0" : "=m"(status));
    // The six flags sit in the same low bits of the status word as their masks in the control
    // word, so one constant serves both.
    return static_cast<std::uint16_t>(status & kX87Masks);
}

std::string describeTrap(long code) {
    char text[48];
#ifdef _WIN32
    std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(code));
#else
    const char* name = "FPE (other)";
    switch (code) {
        case FPE_FLTDIV: name = "FPE_FLTDIV"; break;
        case FPE_FLTINV: name = "FPE_FLTINV"; break;
        case FPE_FLTOVF: name = "FPE_FLTOVF"; break;
        case FPE_FLTUND: name = "FPE_FLTUND"; break;
        case FPE_FLTRES: name = "FPE_FLTRES"; break;
        case FPE_FLTSUB: name = "FPE_FLTSUB"; break;
        default: break;
    }
    std::snprintf(text, sizeof(text), "SIGFPE %s (si_code %ld)", name, code);
#endif
    return text;
}

FloatingPointTrapRecorder::FloatingPointTrapRecorder() {
    // Reset before the handler goes in, so no trap it notes is wiped out.
    g_traps = 0;
    g_firstTrap = 0;
#ifdef _WIN32
    // A nonzero first argument puts this handler ahead of those already registered.
    m_pHandle = AddVectoredExceptionHandler(1, onException);
#else
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    // Without this flag the handler would not get the siginfo_t and context it relies on.
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, &g_previous);
    m_pHandle = &g_previous;
#endif
}

FloatingPointTrapRecorder::~FloatingPointTrapRecorder() {
#ifdef _WIN32
    if (m_pHandle != nullptr) RemoveVectoredExceptionHandler(m_pHandle);
#else
    sigaction(SIGFPE, &g_previous, nullptr);
#endif
}

int FloatingPointTrapRecorder::count() const { return g_traps.load(); }

std::string FloatingPointTrapRecorder::first() const {
    return g_traps.load() > 0 ? describeTrap(g_firstTrap.load()) : std::string("none");
}

}  // namespace testsupport
