/*
 * An integer rectangle stored as four edges, with in-place operations that return the object so
 * calls can be chained. It and the point header include each other; whichever is read first, the
 * point class is complete before this one, and isInside is defined last because it needs both.
 */
#pragma once

#include "platform/vstgui/CPoint.h"

namespace VSTGUI {

class CRect {
public:
    CRect() = default;
    // Stores the coordinates as given; the call form below orders them.
    CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b) {}

    // Swaps reversed edges, so (30, 5, 10, 20) is stored as (10, 5, 30, 20) and neither width nor
    // height is negative.
    CRect& operator()(CCoord l, CCoord t, CCoord r, CCoord b) {
        left = l < r ? l : r;
        right = l < r ? r : l;
        top = t < b ? t : b;
        bottom = t < b ? b : t;
        return *this;
    }
    bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }

    CCoord width() const { return right - left; }
    CCoord height() const { return bottom - top; }
    CCoord getWidth() const { return width(); }
    CCoord getHeight() const { return height(); }
    CRect& setWidth(CCoord w) {
        right = left + w;
        return *this;
    }
    CRect& setHeight(CCoord h) {
        bottom = top + h;
        return *this;
    }
    CPoint getTopLeft() const { return CPoint(left, top); }

    CRect& offset(CCoord dh, CCoord dv) {
        left += dh;
        right += dh;
        top += dv;
        bottom += dv;
        return *this;
    }
    // Moves each edge, so the width shrinks by twice dh; negative amounts grow the rectangle.
    // Nothing is clamped: insetting (0, 0, 10, 10) by 6 gives (6, 6, 4, 4), which isEmpty reports
    // as empty.
    CRect& inset(CCoord dh, CCoord dv) {
        left += dh;
        right -= dh;
        top += dv;
        bottom -= dv;
        return *this;
    }
    CRect& moveTo(CCoord l, CCoord t) { return offset(l - left, t - top); }

    bool isEmpty() const { return right <= left || bottom <= top; }
    // Right and bottom edges are outside.
    bool pointInside(const CPoint& p) const { return p.h >= left && p.h < right && p.v >= top && p.v < bottom; }
    // Touching rectangles count as overlapping.
    bool rectOverlap(const CRect& o) const {
        // (0, 0, 10, 10) and (10, 0, 20, 10) overlap here, though bound would leave them an empty
        // intersection.
        return !(right < o.left || left > o.right || bottom < o.top || top > o.bottom);
    }
    // Intersection in place; an empty result collapses onto its left/top edge.
    CRect& bound(const CRect& o) {
        if (left < o.left) left = o.left;
        if (top < o.top) top = o.top;
        if (right > o.right) right = o.right;
        if (bottom > o.bottom) bottom = o.bottom;
        // Disjoint input leaves the edges crossed: (0, 0, 10, 10) with (20, 0, 30, 10) reaches
        // left 20 and right 10, and right is then set to 20.
        if (bottom < top) bottom = top;
        if (right < left) right = left;
        return *this;
    }
    // Empty rectangles get no special case: uniting a default one with (10, 10, 20, 20) gives (0,
    // 0, 20, 20).
    CRect& unite(const CRect& o) {
        if (o.left < left) left = o.left;
        if (o.top < top) top = o.top;
        if (o.right > right) right = o.right;
        if (o.bottom > bottom) bottom = o.bottom;
        return *this;
    }

    // Each edge has two names for the same storage, so writing x also changes left.
    union {
        CCoord left = 0;
        CCoord x;
    };
    union {
        CCoord top = 0;
        CCoord y;
    };
    union {
        CCoord right = 0;
        CCoord x2;
    };
    union {
        CCoord bottom = 0;
        CCoord y2;
    };
};

}  // namespace VSTGUI

namespace VSTGUI {
inline bool CPoint::isInside(const CRect& rect) const {
    return h >= rect.left && v >= rect.top && h <= rect.right && v <= rect.bottom;
}
}  // namespace VSTGUI
