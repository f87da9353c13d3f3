#pragma once

namespace VSTGUI {

using CCoord = long;

class CRect;

class CPoint {
public:
    CPoint() = default;
    CPoint(CCoord h_, CCoord v_) : h(h_), v(v_) {}

    CPoint& operator()(CCoord h_, CCoord v_) {
        h = h_;
        v = v_;
        return *this;
    }
    bool operator==(const CPoint& other) const { return h == other.h && v == other.v; }
    bool operator!=(const CPoint& other) const { return !(*this == other); }
    CPoint& offset(CCoord dh, CCoord dv) {
        h += dh;
        v += dv;
        return *this;
    }

    // All four edges count as inside; hit tests rely on it.
    inline bool isInside(const CRect& rect) const;

    union {
        CCoord h = 0;
        CCoord x;
    };
    union {
        CCoord v = 0;
        CCoord y;
    };
};

}  // namespace VSTGUI

// CRect needs the complete CPoint and defines isInside.
#include "platform/vstgui/CRect.h"
