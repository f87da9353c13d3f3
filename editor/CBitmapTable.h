#pragma once
// The editor's bitmaps by resource id: one slot per id from the smallest to the largest,
// so a lookup is one subtraction and one index.

#include "platform/vstgui/CBitmap.h"

class CBitmapTable {
public:
    CBitmapTable() = default;
    ~CBitmapTable();
    CBitmapTable(const CBitmapTable&) = delete;
    CBitmapTable& operator=(const CBitmapTable&) = delete;

    // Loads one "PNG" resource per distinct id; defaultId -1 means the smallest id. A
    // table that holds bitmaps is released first. No ids, or a span of more than
    // kMaxSpan ids, leave the table empty.
    void build(const int* ids, int count, int defaultId, bool useAlpha);
    VSTGUI::CBitmap* getBitmap(int id) const;
    VSTGUI::CBitmap* getDefaultBitmap() const;
    void release();

    int getDefaultId() const { return m_nDefaultId; }
    int getMinId() const { return m_nMinId; }
    int getCount() const { return m_nCount; }

    // Resource ids are 16-bit numbers.
    static constexpr long long kMaxSpan = 65536;

private:
    int m_nDefaultId = 0;
    int m_nMinId = 0;
    int m_nCount = 0;
    int* m_pIds = nullptr;
    VSTGUI::CBitmap** m_ppBitmaps = nullptr;
};
