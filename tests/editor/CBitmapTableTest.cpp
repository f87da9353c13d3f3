/*
 * Checks a table that turns bitmap ids into bitmaps. Building it lays out one slot for each number
 * from the smallest to the largest id, and a lookup outside that span or in a hole answers null.
 * The table holds one reference to each of its bitmaps and gives it up on release or on the next
 * build, so a caller that wants a bitmap for longer must remember it first.
 */
#include "editor/CBitmapTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

// The test executable carries the product's bitmaps: PNG 1001 (background, 320 x 250),
// 1002 and 1003 (knob strips), 1004 (about splash). No other PNG ids exist.

TEST(CBitmapTable, AnEmptyTableAnswersNull) {
    CBitmapTable table;
    EXPECT_EQ(table.getCount(), 0);
    EXPECT_EQ(table.getBitmap(0), nullptr);
    EXPECT_EQ(table.getBitmap(1001), nullptr);
    EXPECT_EQ(table.getDefaultBitmap(), nullptr);
    // Releasing a table that was never built is allowed and changes nothing.
    table.release();
    EXPECT_EQ(table.getCount(), 0);
}

TEST(CBitmapTable, SlotsSpanTheSortedIds) {
    const int ids[] = {1003, 1001, 1002};
    CBitmapTable table;
    // A default id of -1 stands for the smallest id, here 1001, although 1003 comes first in the
    // list.
    table.build(ids, 3, -1, true);
    EXPECT_EQ(table.getMinId(), 1001);
    EXPECT_EQ(table.getCount(), 3);
    EXPECT_EQ(table.getDefaultId(), 1001);
    EXPECT_EQ(table.getBitmap(1000), nullptr);
    EXPECT_EQ(table.getBitmap(1004), nullptr);
    // INT_MIN minus the smallest id does not fit an int; such an id must still be refused and not
    // wrap round to a valid slot.
    EXPECT_EQ(table.getBitmap(INT_MIN), nullptr);
    EXPECT_EQ(table.getBitmap(INT_MAX), nullptr);
    for (int id : ids) {
        VSTGUI::CBitmap* bitmap = table.getBitmap(id);
        ASSERT_NE(bitmap, nullptr) << id;
        EXPECT_TRUE(bitmap->isLoaded()) << id;
        EXPECT_EQ(bitmap->getResourceId(), id);
        EXPECT_EQ(bitmap->getNbReference(), 1);
    }
    ASSERT_EQ(table.getDefaultBitmap(), table.getBitmap(1001));
    EXPECT_EQ(table.getDefaultBitmap()->getWidth(), 320);
    EXPECT_EQ(table.getDefaultBitmap()->getHeight(), 250);
}

TEST(CBitmapTable, HolesBetweenIdsAnswerNull) {
    const int ids[] = {1001, 1005};
    CBitmapTable table;
    table.build(ids, 2, 1005, true);
    // The count is the number of slots, 1005 - 1001 + 1 = 5, and not the number of ids.
    EXPECT_EQ(table.getCount(), 5);
    for (int id : {1002, 1003, 1004}) EXPECT_EQ(table.getBitmap(id), nullptr) << id;
    ASSERT_NE(table.getBitmap(1005), nullptr) << "kept although the module has no such resource";
    EXPECT_FALSE(table.getBitmap(1005)->isLoaded());
    EXPECT_EQ(table.getDefaultBitmap(), table.getBitmap(1005));
}

TEST(CBitmapTable, RepeatedIdsGetOneBitmap) {
    const int ids[] = {1001, 1002, 1002, 1003};
    CBitmapTable table;
    table.build(ids, 4, -1, true);
    EXPECT_EQ(table.getCount(), 3);
    EXPECT_NE(table.getBitmap(1001), table.getBitmap(1002));
    EXPECT_NE(table.getBitmap(1002), table.getBitmap(1003));
    // A second bitmap or a second reference for the repeated id would show up here.
    EXPECT_EQ(table.getBitmap(1002)->getNbReference(), 1);
}

TEST(CBitmapTable, DefaultIdOutsideTheIdsHasNoBitmap) {
    const int ids[] = {1001, 1002};
    CBitmapTable table;
    // 1004 exists as a resource but is not among the ids, so it is kept as the default id while
    // its lookup finds nothing.
    table.build(ids, 2, 1004, true);
    EXPECT_EQ(table.getDefaultId(), 1004);
    EXPECT_EQ(table.getDefaultBitmap(), nullptr);
}

TEST(CBitmapTable, AlphaSwitchSetsTheNoAlphaFlag) {
    const int ids[] = {1001};
    for (bool useAlpha : {true, false}) {
        CBitmapTable table;
        table.build(ids, 1, -1, useAlpha);
        ASSERT_NE(table.getBitmap(1001), nullptr);
        EXPECT_EQ(table.getBitmap(1001)->getNoAlpha(), !useAlpha);
    }
}

TEST(CBitmapTable, ReleaseDropsTheTablesReferences) {
    const int ids[] = {1001, 1002};
    CBitmapTable table;
    table.build(ids, 2, -1, true);
    VSTGUI::CBitmap* kept = table.getBitmap(1002);
    // The count is now 2; release takes it back to 1 and the bitmap lives on, so its width can
    // still be read.
    kept->remember();
    table.release();
    EXPECT_EQ(table.getCount(), 0);
    for (int id : {1001, 1002}) EXPECT_EQ(table.getBitmap(id), nullptr);
    EXPECT_EQ(kept->getNbReference(), 1);
    EXPECT_EQ(kept->getWidth(), 64);
    kept->forget();
    // A second release finds nothing left to give up.
    table.release();
}

TEST(CBitmapTable, BuildingAgainReplacesTheBitmaps) {
    const int first[] = {1001, 1002};
    const int second[] = {1003, 1004};
    CBitmapTable table;
    table.build(first, 2, -1, true);
    VSTGUI::CBitmap* old = table.getBitmap(1001);
    old->remember();
    // Building drops the old references first held by the table, which leaves just the one taken
    // above.
    table.build(second, 2, -1, true);
    EXPECT_EQ(old->getNbReference(), 1);
    old->forget();
    EXPECT_EQ(table.getMinId(), 1003);
    EXPECT_EQ(table.getBitmap(1001), nullptr);
    ASSERT_NE(table.getBitmap(1004), nullptr);
    EXPECT_TRUE(table.getBitmap(1004)->isLoaded());
}

TEST(CBitmapTable, NoIdsOrAnImpossibleSpanLeaveItEmpty) {
    // These two ids would need 70001 slots.
    const int wide[] = {0, 70000};
    // The distance between these two ids is 2^32 - 1, which overflows an int, so the span has to
    // be worked out in a wider type before it is judged.
    const int extremes[] = {INT_MAX, INT_MIN};
    const int one[] = {1001};
    struct Case {
        const int* ids;
        int count;
    };
    for (const Case& c : {Case{one, 0}, Case{one, -3}, Case{nullptr, 2}, Case{wide, 2}, Case{extremes, 2}}) {
        CBitmapTable table;
        table.build(c.ids, c.count, -1, true);
        EXPECT_EQ(table.getCount(), 0);
        EXPECT_EQ(table.getDefaultBitmap(), nullptr);
        EXPECT_EQ(table.getBitmap(1001), nullptr);
    }
}
