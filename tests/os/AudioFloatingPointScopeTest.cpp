// The audio path's floating-point state: what holds inside a scope, and that the caller's
// state, flags included, comes back exactly.
#include "platform/os/AudioFloatingPointScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/support/FloatingPointTraps.h"

using os::AudioFloatingPointScope;
using testsupport::FloatingPointControl;
using testsupport::readFloatingPointControl;
using testsupport::writeFloatingPointControl;

namespace {

// Kept in memory, so that the compiler folds none of the arithmetic below.
volatile float g_denormal = 1e-40f;
volatile float g_small = 1e-20f;  // squared: about 1e-40, a denormal
volatile float g_zero = 0.0f;
volatile float g_one = 1.0f;

float denormalTimesOne() { return g_denormal * g_one; }
float smallSquared() { return g_small * g_small; }
float oneOverZero() { return g_one / g_zero; }

// Raises the x87 divide-by-zero flag (under the x87 masks in force).
void raiseX87DivideByZero() { asm volatile("fld1\n\tfldz\n\tfdivrp\n\tfstp %%st(0)" : : : "memory"); }

// Runs body under a caller state and answers the state afterwards; restores the test's own.
template <typename Body>
FloatingPointControl under(const FloatingPointControl& caller, Body body) {
    // The test's own state is saved first and put back before returning, so the assertions that
    // follow run under ordinary settings. The restore is a plain statement, so body has to return
    // normally.
    const FloatingPointControl own = readFloatingPointControl();
    writeFloatingPointControl(caller);
    body();
    const FloatingPointControl after = readFloatingPointControl();
    writeFloatingPointControl(own);
    return after;
}

}  // namespace

TEST(AudioFloatingPointScope, FlushesDenormalsAndMasksEveryException) {
    const std::uint32_t audio = AudioFloatingPointScope::audioMxcsr();
    EXPECT_EQ(audio & testsupport::kMxcsrFlushToZero, testsupport::kMxcsrFlushToZero);
    EXPECT_EQ(audio & testsupport::kMxcsrDenormalsAreZero, testsupport::kMxcsrDenormalsAreZero)
        << "this processor offers denormals-are-zero; the scope must use it";
    EXPECT_EQ(audio & testsupport::kMxcsrMasks, testsupport::kMxcsrMasks);
    EXPECT_EQ(audio & testsupport::kMxcsrRounding, 0u) << "rounding to nearest";

    FloatingPointControl inside{};
    // Results are only stored inside the scope and checked after under() returns, which keeps the
    // test framework's code out of the caller's unmasked state.
    float denormal = 0.0f, underflow = 0.0f, infinite = 0.0f;
    // The caller below masks no exception, so only the scope's own masks can keep this count at 0
    // through the three operations.
    testsupport::FloatingPointTrapRecorder recorder;
    // A caller with every trap unmasked and rounding down.
    under({0x2000, 0x0640}, [&] {
        AudioFloatingPointScope scope;
        inside = readFloatingPointControl();
        denormal = denormalTimesOne();
        underflow = smallSquared();
        infinite = oneOverZero();
    });
    EXPECT_EQ(recorder.count(), 0) << recorder.first();
    // The flag bits are compared too: the state is read before any arithmetic in the scope, so
    // none may be set yet.
    EXPECT_EQ(inside.mxcsr, audio);
    EXPECT_EQ(inside.x87Control, AudioFloatingPointScope::audioX87Control());
    EXPECT_EQ(inside.x87Control & testsupport::kX87Masks, testsupport::kX87Masks);
    EXPECT_EQ(denormal, 0.0f) << "a denormal input reads as zero";
    EXPECT_EQ(underflow, 0.0f) << "a denormal result is flushed to zero";
    EXPECT_TRUE(std::isinf(infinite));

    // Outside a scope the default state keeps denormals.
    EXPECT_GT(denormalTimesOne(), 0.0f);
    EXPECT_GT(smallSquared(), 0.0f);
}

TEST(AudioFloatingPointScope, GivesTheCallerItsStateBackExactly) {
    struct Caller {
        const char* name;
        FloatingPointControl control;
    };
    // In MXCSR, bits 7 to 12 mask the exceptions and bits 13 and 14 choose the rounding. 0x2000
    // therefore masks nothing and rounds down, while 0xDFA1 has flush-to-zero, rounding up, all
    // six masks, and the invalid and inexact flags (0x21) already set.
    const Caller callers[] = {
        {"the default state", {0x1F80, 0x037F}},
        {"every trap unmasked, rounding down, x87 double precision", {0x2000, 0x0640}},
        {"invalid, divide-by-zero and overflow unmasked", {0x1900, 0x1332}},
        {"flags already raised, rounding up, flush-to-zero", {0xDFA1, 0x0B7F}},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        FloatingPointControl held{};
        std::uint16_t x87FlagsBefore = 0, x87FlagsAfter = 0;
        testsupport::FloatingPointTrapRecorder recorder;
        const FloatingPointControl after = under(caller.control, [&] {
            // The expected state is what the processor reports after the load, not the constants
            // in the table, since reserved bits need not read back as written.
            held = readFloatingPointControl();
            x87FlagsBefore = testsupport::readX87Flags();
            {
                AudioFloatingPointScope scope;
                // Flags raised inside stay inside.
                (void)oneOverZero();
                (void)smallSquared();
                raiseX87DivideByZero();
            }
            // Read inside the body, after the scope has closed but before under() reloads the
            // test's own state.
            x87FlagsAfter = testsupport::readX87Flags();
        });
        EXPECT_EQ(recorder.count(), 0) << recorder.first();
        // MXCSR keeps its sticky flags beside its control bits, so equality also shows that the
        // flags raised by the division and the square did not leak out.
        EXPECT_EQ(after.mxcsr, held.mxcsr);
        EXPECT_EQ(after.x87Control, held.x87Control);
        EXPECT_EQ(x87FlagsAfter, x87FlagsBefore);
    }
}

TEST(AudioFloatingPointScope, KeepsTheCallersX87FlagsAndNests) {
    std::uint16_t before = 0, after = 0;
    FloatingPointControl betweenScopes{};
    under({0x1F80, 0x037F}, [&] {
        raiseX87DivideByZero();
        before = testsupport::readX87Flags();
        {
            AudioFloatingPointScope outer;
            { AudioFloatingPointScope inner; }
            betweenScopes = readFloatingPointControl();
            asm volatile("fnclex" : : : "memory");
        }
        after = testsupport::readX87Flags();
    });
    EXPECT_NE(before & 0x0004, 0) << "the caller's x87 divide-by-zero flag was raised";
    EXPECT_EQ(after, before) << "clearing the x87 flags inside a scope leaves the caller's";
    EXPECT_EQ(betweenScopes.mxcsr & ~testsupport::kMxcsrFlags, AudioFloatingPointScope::audioMxcsr())
        << "an inner scope gives the outer one its audio state back";
    EXPECT_EQ(betweenScopes.x87Control, AudioFloatingPointScope::audioX87Control());
}
