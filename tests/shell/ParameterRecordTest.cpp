/*
 * Pins the starting contents of the record kept for one parameter, and the rule that copying its
 * bytes copies the whole record.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "shell/ParameterRecord.h"

namespace {

TEST(ParameterRecord, DefaultRecordHoldsTheStartingValues) {
    const ParameterRecord r = kDefaultParameterRecord;
    EXPECT_EQ(r.m_nIndex, -1);
    EXPECT_EQ(r.m_fValue, 0.0f);
    EXPECT_EQ(r.m_fMin, 0.0f);
    EXPECT_EQ(r.m_fMax, 1.0f);
    EXPECT_EQ(r.m_fStep, 0.1f);
    EXPECT_STREQ(r.m_szName, "");
    EXPECT_STREQ(r.m_szFriendlyName, "");
    EXPECT_STREQ(r.m_szLabel, "");
    EXPECT_EQ(r.m_nStyle, -1);
    EXPECT_EQ(r.m_bActive, 1);
    EXPECT_EQ(r.m_nSize, 4);
    EXPECT_EQ(r.m_nTracks, 0);
    EXPECT_EQ(r.m_fDefault, 0.0f);
    EXPECT_EQ(r.m_bChanged, 1);
    EXPECT_EQ(r.m_fInvRange, 1.0f);
    EXPECT_EQ(r.m_fSteps, 100.0f);
    EXPECT_EQ(r.m_nControl, -1);
    EXPECT_STREQ(r.m_szLocale, "Ansi");
    EXPECT_FALSE(r.m_bUTF8);
}

TEST(ParameterRecord, CopyingTheBytesCopiesTheRecord) {
    ParameterRecord a = kDefaultParameterRecord;
    std::strcpy(a.m_szName, "Pitch");
    a.m_fValue = -3.0f;
    a.m_bUTF8 = true;
    ParameterRecord b;
    // A raw copy carries the name along because strcpy above wrote it into the record's own
    // storage.
    std::memcpy(&b, &a, sizeof(a));
    EXPECT_STREQ(b.m_szName, "Pitch");
    EXPECT_EQ(b.m_fValue, -3.0f);
    EXPECT_TRUE(b.m_bUTF8);
    // A new field or changed padding that moves the size off 284 bytes fails here.
    EXPECT_EQ(sizeof(ParameterRecord), 284u);
}

}  // namespace
