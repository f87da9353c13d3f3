#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "shell/COpcodesBasis.h"
#include "shell/MXQuarvelOpcodes.h"
#include "tests/shell/ShellTestHost.h"
#include "tests/support/AllocationCounter.h"

namespace {

using shelltest::makeRecord;

// A table whose flags and count start from a known state: every record installed, then
// every change taken.
class TableTest : public ::testing::Test {
protected:
    // Index 4 is the first one outside this table. Slots a test leaves alone keep their default
    // records, which are active and so take part in resetChanged.
    COpcodesBasis table{4};

    // Installing an active record flags it and raises the count, so without settling, a later
    // check could not tell a write's own flag from the one left by the installation.
    void install(const ParameterRecord& record) {
        table.setRecord(record);
        settle();
    }
    // Taking a value clears its flag and may lower the count; the count is then forced to 0
    // because flags and count need not agree beforehand.
    void settle() {
        for (int i = 0; i < table.getCount(); ++i) table.takeValue(i);
        table.m_nChangedCount = 0;
    }
};

// Here x is the normalised value as a host sends it, and plain is what the table must hold after
// snapping.
struct SnapCase {
    float min, max, step, x, plain;
};

TEST_F(TableTest, HostValuesSnapToSteps) {
    const SnapCase cases[] = {
        {-12, 12, 1, 0.41666669f, -2}, {-12, 12, 1, 0.5f, 0},         {-12, 12, 1, 0.0f, -12},
        {-12, 12, 1, 1.0f, 12},        {0, 1, 1, 0.49f, 0},           {0, 1, 1, 0.5f, 1},
        {0, 1, 0, 0.25f, 0.25f},       {-50, 50, 1, 0.81999999f, 32}, {0, 1, 1, 1.2f, 1},
        {-12, 12, 1, 1.2f, 17},        {2, 4, 0.5f, 0.3f, 2.5f},      {0, 10, 2, 0.04f, 0},
    };
    for (const SnapCase& c : cases) {
        install(makeRecord(0, "p", "", c.min, c.max, c.step, 0));
        table.setNormalized(0, c.x);
        EXPECT_FLOAT_EQ(table.getValue(0), c.plain) << c.min << ".." << c.max << " step " << c.step << " x " << c.x;
    }
}

TEST_F(TableTest, NormalisedFormIsThatOfTheSnappedValue) {
    install(makeRecord(0, "Pitch", "semi", -12, 12, 1, 0));
    // (plain - min) x (1 / range), in single precision: the factory bank's 3E D5 55 56.
    const float tenOf24 = 10.0f * (1.0f / 24.0f);
    // The comparison is exact because the order of operations shows in the last bit: 10 divided by
    // 24 directly rounds to the next float below, 0.41666666f. Code that divides instead of
    // multiplying by the reciprocal would fail here.
    EXPECT_EQ(tenOf24, 0.41666669f);
    table.setNormalized(0, 0.41666669f);
    EXPECT_EQ(table.getNormalized(0), tenOf24);
    // 0.43 x 24 = 10.32 snaps to step 10, which is the plain value -2, and reads back as 10/24.
    table.setNormalized(0, 0.43f);  // between steps: read back on the step
    EXPECT_EQ(table.getNormalized(0), tenOf24);
    EXPECT_EQ(table.plainToNormalized(0, 12.0f), 1.0f);
    EXPECT_EQ(table.plainToNormalized(0, 24.0f), 1.5f);  // no clamping
}

TEST_F(TableTest, RangeFactorsFollowFromRangeAndStep) {
    struct Case {
        float min, max, step, invRange, steps;
    };
    const Case cases[] = {{2, 4, 0.5f, 0.5f, 4},       {2, 4, 0, 0.5f, 0}, {0, 1, 0.1f, 1, 10},
                          {-12, 12, 1, 1.0f / 24, 24}, {3, 3, 1, 0, 0},    {0, 1, -1, 1, 0}};
    for (const Case& c : cases) {
        table.setRecord(makeRecord(1, "p", "", c.min, c.max, c.step, 0));
        const ParameterRecord* r = table.getRecord(1);
        EXPECT_FLOAT_EQ(r->m_fInvRange, c.invRange) << c.min << ".." << c.max;
        EXPECT_FLOAT_EQ(r->m_fSteps, c.steps) << c.min << ".." << c.max << " step " << c.step;
        EXPECT_EQ(table.getSteps(1), r->m_fSteps);
    }
    // An empty range has no normalised form: every value reads as 0, never NaN or infinity.
    table.setRecord(makeRecord(1, "p", "", 3, 3, 1, 3));
    EXPECT_EQ(table.getNormalized(1), 0.0f);
    table.setNormalized(1, 0.7f);
    EXPECT_EQ(table.getValue(1), 3.0f);
}

TEST_F(TableTest, ChangeFlagsAreCountedOnceAndNeverBelowZero) {
    install(makeRecord(0, "a", "", 0, 1, 0, 0));
    // The count follows the transition of the flag, not the number of calls: a second set or a
    // second clear of the same record must leave it unchanged.
    table.setChanged(0);
    table.setChanged(0);
    EXPECT_EQ(table.m_nChangedCount, 1);
    EXPECT_TRUE(table.isChanged(0));
    table.clearChanged(0);
    table.clearChanged(0);
    EXPECT_EQ(table.m_nChangedCount, 0);
    EXPECT_FALSE(table.isChanged(0));

    table.setValue(0, 0.3f);
    EXPECT_EQ(table.m_nChangedCount, 1);
    EXPECT_EQ(table.getValue(0), 0.3f);
    EXPECT_TRUE(table.isChanged(0));  // get leaves the flag
    EXPECT_EQ(table.takeValue(0), 0.3f);
    EXPECT_FALSE(table.isChanged(0));
    EXPECT_EQ(table.m_nChangedCount, 0);

    // A flag set while the count says 0 (as fresh records come) is cleared without going below 0.
    table.m_nChangedCount = 0;
    ParameterRecord flagged = makeRecord(2, "b", "", 0, 1, 0, 0);
    table.setRecord(flagged);
    table.m_nChangedCount = 0;
    table.takeNormalized(2);
    EXPECT_EQ(table.m_nChangedCount, 0);
}

TEST_F(TableTest, InactiveRecordsStoreValuesWithoutFlags) {
    ParameterRecord passive = makeRecord(0, "a", "", 0, 1, 0, 0);
    passive.m_bActive = 0;
    passive.m_bChanged = 0;
    install(passive);
    // The write is stored but not announced: code that polls the flags or the count will not
    // notice it, while a direct read returns 0.6.
    table.setValue(0, 0.6f);
    EXPECT_EQ(table.getValue(0), 0.6f);
    EXPECT_FALSE(table.isChanged(0));
    EXPECT_EQ(table.m_nChangedCount, 0);
}

TEST_F(TableTest, ResetChangedFlagsEveryActiveRecordOnce) {
    ParameterRecord passive = makeRecord(1, "b", "", 0, 1, 0, 0);
    passive.m_bActive = 0;
    table.setRecord(passive);
    // A deliberately wrong count shows that resetChanged rebuilds the number rather than adding to
    // it: four slots less the passive one gives 3.
    table.m_nChangedCount = 17;
    table.resetChanged();
    EXPECT_EQ(table.m_nChangedCount, 3);
    EXPECT_TRUE(table.isChanged(0));
    EXPECT_FALSE(table.isChanged(1));
    EXPECT_TRUE(table.isChanged(2));
    EXPECT_TRUE(table.isChanged(3));
}

TEST_F(TableTest, IndicesOutsideTheTableAreIgnoredAndReadAsZero) {
    // These cover just below the table, just past its end, far beyond it and the most negative
    // int.
    for (int index : {-1, 4, 1000, std::numeric_limits<int>::min()}) {
        table.setValue(index, 5.0f);
        table.setNormalized(index, 0.5f);
        table.setChanged(index);
        table.setControl(index, 9);
        float data = 1.0f;
        // The buffer must still hold 1.0 after getData, so a refused read leaves the caller's
        // memory untouched rather than zeroing it.
        table.setData(index, &data, 4, 0);
        table.getData(index, &data, 4, 0);
        EXPECT_EQ(data, 1.0f);
        EXPECT_EQ(table.getValue(index), 0.0f);
        EXPECT_EQ(table.takeValue(index), 0.0f);
        EXPECT_EQ(table.getNormalized(index), 0.0f);
        EXPECT_EQ(table.getDefaultNormalized(index), 0.0f);
        EXPECT_FALSE(table.isChanged(index));
        EXPECT_FALSE(table.hasData(index));
        EXPECT_EQ(table.getSize(index), 0);
        EXPECT_EQ(table.getSteps(index), 0.0f);
        // Track count and style answer -1 for a bad index, unlike the numeric getters above, which
        // answer 0.
        EXPECT_EQ(table.getNumTracks(index), -1);
        EXPECT_EQ(table.getStyle(index), -1);
        EXPECT_EQ(table.getRecord(index), nullptr);
    }
    EXPECT_EQ(table.m_nChangedCount, 0);
    ParameterRecord stray = makeRecord(7, "stray", "", 0, 1, 0, 0);
    table.setRecord(stray);  // carries an index outside the table: not installed
    EXPECT_EQ(table.m_nChangedCount, 0);
}

TEST(TableConstruction, FreshTableHoldsDefaultRecordsAndCounters) {
    MXQuarvelOpcodes table;
    EXPECT_EQ(table.getCount(), 3);
    EXPECT_EQ(table.m_nChangedCount, 0);
    EXPECT_TRUE(table.m_bEditorPolled);
    EXPECT_EQ(table.m_nEditorPollDepth, 0);
    EXPECT_EQ(table.m_nProgramLoadDepth, 0);
    for (int i = 0; i < 3; ++i) {
        // A byte comparison covers the whole record, including the text arrays past their
        // terminators, so a fresh record has to match the default in full.
        EXPECT_EQ(std::memcmp(table.getRecord(i), &kDefaultParameterRecord, sizeof(ParameterRecord)), 0);
        EXPECT_EQ(table.m_ppData[i], nullptr);
        EXPECT_EQ(table.getSize(i), 4);
    }
    // A negative count is treated as an empty table, not passed on as an allocation size.
    COpcodesBasis empty(-3);
    EXPECT_EQ(empty.getCount(), 0);
}

TEST(TableRecords, InstallingCutsNamesAndCountsActiveRecords) {
    COpcodesBasis table(2);
    ParameterRecord r = makeRecord(0, "", "", 0, 1, 0, 0);
    // Filling the arrays completely leaves them without a terminator. The installed copy must
    // supply its own, which leaves 63 characters; strlen is valid on that copy but not on r.
    std::memset(r.m_szName, 'N', sizeof(r.m_szName));
    std::memset(r.m_szFriendlyName, 'F', sizeof(r.m_szFriendlyName));
    std::memset(r.m_szLabel, 'L', sizeof(r.m_szLabel));
    r.m_nControl = 12;
    r.m_nTracks = 2;
    r.m_nStyle = 1;
    table.setRecord(r);
    EXPECT_EQ(std::strlen(table.getRecord(0)->m_szName), 63u);
    EXPECT_EQ(std::strlen(table.getRecord(0)->m_szFriendlyName), 63u);
    EXPECT_EQ(std::strlen(table.getRecord(0)->m_szLabel), 63u);
    EXPECT_EQ(table.m_nChangedCount, 1);
    EXPECT_EQ(table.getNumTracks(0), 2);
    EXPECT_EQ(table.getStyle(0), 1);
    table.setControl(0, 33);
    EXPECT_EQ(table.getRecord(0)->m_nControl, 33);
}

TEST(TableRecords, LoadRecordsInstallsOnlyWhatFits) {
    COpcodesBasis table(2);
    ParameterRecord records[] = {makeRecord(0, "a", "", 0, 10, 1, 3), makeRecord(1, "b", "", 0, 10, 1, 4),
                                 makeRecord(2, "c", "", 0, 10, 1, 5)};
    // The third record carries index 2, outside a table of two, so it is skipped and the count
    // ends at 2.
    table.loadRecords(records, 3, false);
    EXPECT_EQ(table.getValue(0), 3.0f);
    EXPECT_EQ(table.getValue(1), 4.0f);
    EXPECT_STREQ(table.getRecord(1)->m_szName, "b");
    EXPECT_EQ(table.m_nChangedCount, 2);
    // A null array and a negative count must simply return; reaching the end of the test is the
    // check.
    table.loadRecords(nullptr, 3, false);
    table.loadRecords(records, -1, false);
}

TEST(TableRecords, ReloadKeepingValuesHandsBackRunningValuesAndKeepsData) {
    COpcodesBasis table(2);
    ParameterRecord first[] = {makeRecord(0, "a", "", 0, 10, 1, 3), makeRecord(1, "blob", "", 0, 1, 0, 0)};
    first[1].m_nSize = 8;
    table.loadRecords(first, 2, false);
    const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    table.setData(1, bytes, 0, 0);
    table.setValue(0, 7.0f);

    ParameterRecord reload[] = {makeRecord(0, "a2", "", -5, 5, 1, 0), makeRecord(1, "blob2", "", 0, 1, 0, 0)};
    reload[1].m_nSize = 8;
    table.loadRecords(reload, 2, true);
    EXPECT_EQ(reload[0].m_fValue, 7.0f);              // the caller receives the running value
    EXPECT_STREQ(table.getRecord(0)->m_szName, "a");  // a record without data is not installed again
    EXPECT_EQ(table.getValue(0), 7.0f);
    EXPECT_STREQ(table.getRecord(1)->m_szName, "blob2");
    unsigned char out[8] = {};
    table.getData(1, out, 0, 0);
    EXPECT_EQ(std::memcmp(out, bytes, 8), 0);
}

// A table whose record 0 holds a 16-byte block filled with 1 to 16.
class BlockTable : public ::testing::Test {
protected:
    static constexpr int kSize = 16;
    void SetUp() override {
        ParameterRecord blob = makeRecord(0, "blob", "", 0, 1, 0, 0);
        blob.m_nSize = kSize;
        table.setRecord(blob);
        // No byte is 0, so kept data can be told from the zero fill of a new block.
        for (int i = 0; i < kSize; ++i) bytes[i] = static_cast<unsigned char>(i + 1);
        table.setData(0, bytes, 0, 0);
    }
    ParameterRecord recordOfSize(int size) const {
        ParameterRecord r = makeRecord(0, "reloaded", "", 0, 1, 0, 0);
        r.m_nSize = size;
        return r;
    }
    COpcodesBasis table{1};
    unsigned char bytes[kSize] = {};
};

TEST_F(BlockTable, AReloadKeepingValuesKeepsWhatTheNewBlockHolds) {
    // The reloaded record's size against the 16 bytes held: none at all, too small for a
    // block, smaller, equal, larger.
    for (const int size : {-5, 0, 3, 4, 8, 16, 24}) {
        SCOPED_TRACE(size);
        // The previous pass replaced both the record and its block, so the 16-byte starting state
        // is built again for each size.
        SetUp();
        ParameterRecord reload[] = {recordOfSize(size)};
        table.loadRecords(reload, 1, true);
        EXPECT_STREQ(table.getRecord(0)->m_szName, "reloaded");
        EXPECT_EQ(table.getSize(0), size > 0 ? size : 0);
        EXPECT_TRUE(table.isChanged(0));
        // Sizes up to 4 have no block, so the old bytes are dropped although the record itself is
        // installed.
        if (size <= 4) {
            EXPECT_EQ(table.m_ppData[0], nullptr);
            continue;
        }
        ASSERT_NE(table.m_ppData[0], nullptr);
        // Size 8 keeps the first 8 bytes; size 24 keeps all 16 and ends in 8 zeros.
        for (int i = 0; i < size; ++i) EXPECT_EQ(table.m_ppData[0][i], i < kSize ? bytes[i] : 0) << i;
    }
}

TEST(TableConstruction, RunningOutOfMemoryRaisesTheStandardExceptionAndLeavesNothingBehind) {
    if (!testsupport::AllocationCounter::supported()) GTEST_SKIP() << "runtime owns operator new";
    // The records, then the data-block pointers.
    for (std::size_t allowed : {0u, 1u}) {
        SCOPED_TRACE(allowed);
        bool threw = false;
        {
            // With 0 allowed the first allocation fails, with 1 the second. In the second case the
            // records already exist, and C++ does not run the destructor of an object whose
            // constructor threw, so the constructor's own unwinding has to release them. The inner
            // scope ends the forced failure before the expectation runs.
            testsupport::AllocationFailure failure(allowed);
            try {
                COpcodesBasis table(3);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        EXPECT_TRUE(threw);
    }
}

TEST_F(BlockTable, AnInstallationThatRunsOutOfMemoryLeavesTheRecordAndItsBlock) {
    if (!testsupport::AllocationCounter::supported()) GTEST_SKIP() << "runtime owns operator new";
    struct Case {
        const char* name;
        std::size_t allocationsBeforeFailure;
        void (*install)(COpcodesBasis&, ParameterRecord&);
    };
    const Case cases[] = {
        {"setRecord", 0, [](COpcodesBasis& t, ParameterRecord& r) { t.setRecord(r); }},
        // The reload's own copy of the data succeeds, the new block does not.
        {"loadRecords keeping values", 1, [](COpcodesBasis& t, ParameterRecord& r) { t.loadRecords(&r, 1, true); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto scratch = std::make_unique<COpcodesBasis>(1);
        COpcodesBasis& t = *scratch;
        ParameterRecord blob = makeRecord(0, "blob", "", 0, 1, 0, 0);
        blob.m_nSize = kSize;
        t.setRecord(blob);
        t.setData(0, bytes, 0, 0);
        // Growing from 16 to 32 bytes makes a new block necessary, so the installation has an
        // allocation that can fail.
        ParameterRecord larger = recordOfSize(32);
        bool threw = false;
        {
            testsupport::AllocationFailure failure(k.allocationsBeforeFailure);
            try {
                k.install(t, larger);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        EXPECT_TRUE(threw);
        // Name, size and bytes must all be the old ones, so the new block has to be obtained
        // before anything in the table is overwritten or released.
        EXPECT_STREQ(t.getRecord(0)->m_szName, "blob");
        EXPECT_EQ(t.getSize(0), kSize);
        ASSERT_NE(t.m_ppData[0], nullptr);
        EXPECT_EQ(std::memcmp(t.m_ppData[0], bytes, kSize), 0);
        scratch.reset();  // releases each block once
    }
}

TEST(TableData, BlocksExistForLargeParametersAndCopiesStayInside) {
    COpcodesBasis table(3);
    ParameterRecord blob = makeRecord(0, "blob", "", 0, 1, 0, 0);
    blob.m_nSize = 12;
    table.setRecord(blob);
    ParameterRecord small = makeRecord(1, "small", "", 0, 1, 0, 0);
    small.m_nSize = 2;
    table.setRecord(small);
    ParameterRecord negative = makeRecord(2, "neg", "", 0, 1, 0, 0);
    negative.m_nSize = -8;
    table.setRecord(negative);

    EXPECT_TRUE(table.hasData(0));
    EXPECT_EQ(table.getSize(0), 12);
    ASSERT_NE(table.m_ppData[0], nullptr);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(table.m_ppData[0][i], 0);  // zero-filled
    // hasData is true for a size of 2 although the block pointer is null, so it does not tell
    // whether there is a block to read.
    EXPECT_TRUE(table.hasData(1));
    EXPECT_EQ(table.m_ppData[1], nullptr);
    EXPECT_EQ(table.getSize(2), 0);

    table.m_nChangedCount = 0;
    // Clears the flag left by the installation, so that the one checked after setData comes from
    // that call.
    table.takeValue(0);
    const unsigned char source[32] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,
                                      9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    table.setData(0, source, 32, 8);  // clipped to the last 4 bytes of the block
    EXPECT_TRUE(table.isChanged(0));
    unsigned char out[32];
    // The 0x77 fill marks bytes that no copy has reached, both past the 12-byte block and after
    // the refused reads below.
    std::memset(out, 0x77, sizeof(out));
    table.takeData(0, out, 32, 0);
    EXPECT_FALSE(table.isChanged(0));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], 0) << i;
    for (int i = 8; i < 12; ++i) EXPECT_EQ(out[i], 9) << i;
    for (int i = 12; i < 32; ++i) EXPECT_EQ(out[i], 0x77) << i;  // nothing beyond the block's size
    std::memset(out, 0x77, sizeof(out));
    // Offsets before the block and exactly at its end copy nothing at all; they are not moved to
    // the nearest valid position.
    table.getData(0, out, 4, -1);
    table.getData(0, out, 4, 12);
    table.getData(1, out, 0, 0);  // no block behind a size below 4
    table.setData(1, source, 0, 0);
    for (unsigned char b : out) EXPECT_EQ(b, 0x77);
}

TEST(TableDefine, DefineParameterBuildsAndInstallsARecord) {
    COpcodesBasis table(2);
    table.defineParameter(1, 3.0f, -12.0f, 12.0f, 1.0f, "semi", "Pitch", nullptr, 0, 1, 4);
    const ParameterRecord* r = table.getRecord(1);
    EXPECT_EQ(r->m_fValue, 3.0f);
    EXPECT_EQ(r->m_fDefault, 3.0f);
    EXPECT_STREQ(r->m_szFriendlyName, "Pitch");  // the name stands in for a missing friendly name
    EXPECT_STREQ(r->m_szLabel, "semi");
    EXPECT_EQ(r->m_fSteps, 24.0f);
    EXPECT_EQ(r->m_nControl, -1);
    EXPECT_STREQ(r->m_szLocale, "Ansi");
    // The default 3 lies 15 above the minimum -12 in a range of 24, which gives 0.625.
    EXPECT_FLOAT_EQ(table.getDefaultNormalized(1), 15.0f / 24.0f);

    const std::string longText(80, 'x');
    // An empty friendly name is replaced by the name just as a null one is. Texts are cut to 62
    // characters here, one fewer than when setRecord receives a full array.
    table.defineParameter(0, 0, 0, 1, 0, longText.c_str(), longText.c_str(), "", 2, 1, 4);
    EXPECT_EQ(std::strlen(table.getRecord(0)->m_szName), 62u);
    EXPECT_EQ(std::strlen(table.getRecord(0)->m_szFriendlyName), 62u);
    EXPECT_EQ(std::strlen(table.getRecord(0)->m_szLabel), 62u);
}

}  // namespace
