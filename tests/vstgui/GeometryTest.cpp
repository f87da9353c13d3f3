#include "platform/vstgui/CRect.h"

#include <gtest/gtest.h>

using VSTGUI::CPoint;
using VSTGUI::CRect;

TEST(CRect, ConstructorKeepsOrderWhileTheCallFormSortsIt) {
    const CRect given(10, 20, 5, 2);
    EXPECT_EQ(given.left, 10);
    EXPECT_EQ(given.right, 5);
    CRect sorted;
    sorted(10, 20, 5, 2);
    // Each axis is sorted by itself: 10 and 5 become left 5 and right 10, 20 and 2 become top 2
    // and bottom 20.
    EXPECT_EQ(sorted, CRect(5, 2, 10, 20));
    EXPECT_EQ(sorted.x, 5);
    EXPECT_EQ(sorted.y2, 20);
}

TEST(CRect, EdgesOfPointAndOverlapTests) {
    const CRect r(0, 0, 10, 10);
    struct Case {
        CPoint p;
        bool inside;       // CPoint::isInside: all edges inside
        bool pointInside;  // right and bottom edges outside
    };
    const Case cases[] = {
        {CPoint(0, 0), true, true},   {CPoint(9, 9), true, true},    {CPoint(10, 5), true, false},
        {CPoint(5, 10), true, false}, {CPoint(11, 5), false, false}, {CPoint(-1, 0), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.p.isInside(r), c.inside) << c.p.h << "," << c.p.v;
        EXPECT_EQ(r.pointInside(c.p), c.pointInside) << c.p.h << "," << c.p.v;
    }
    EXPECT_TRUE(r.rectOverlap(CRect(10, 10, 20, 20)));  // touching counts
    EXPECT_FALSE(r.rectOverlap(CRect(11, 0, 20, 10)));
}

TEST(CRect, BoundCollapsesAnEmptyIntersectionAndUniteCovers) {
    CRect a(0, 0, 10, 10);
    a.bound(CRect(5, 5, 20, 20));
    EXPECT_EQ(a, CRect(5, 5, 10, 10));
    CRect apart(0, 0, 10, 10);
    // A plain intersection would give left 20 and right 10; the result must be empty without being
    // inverted.
    apart.bound(CRect(20, 30, 40, 50));
    EXPECT_TRUE(apart.isEmpty());
    EXPECT_GE(apart.right, apart.left);
    EXPECT_GE(apart.bottom, apart.top);
    CRect u(0, 0, 10, 10);
    u.unite(CRect(-5, 3, 4, 30));
    EXPECT_EQ(u, CRect(-5, 0, 10, 30));
    EXPECT_TRUE(CRect(3, 3, 3, 9).isEmpty());
}
