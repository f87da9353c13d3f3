#include "editor/CBitmapTable.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

int compareIds(const void* a, const void* b) {
    const int x = *static_cast<const int*>(a);
    const int y = *static_cast<const int*>(b);
    // Two comparisons give -1, 0 or 1 without the overflow a subtraction could cause.
    return (x > y) - (x < y);
}

}  // namespace

CBitmapTable::~CBitmapTable() { release(); }

void CBitmapTable::build(const int* ids, int count, int defaultId, bool useAlpha) {
    release();
    if (ids == nullptr || count <= 0) return;

    std::vector<int> sorted(ids, ids + count);
    std::qsort(sorted.data(), sorted.size(), sizeof(int), compareIds);

    const long long span = static_cast<long long>(sorted.back()) - sorted.front() + 1;
    if (span > kMaxSpan) return;
    m_nMinId = sorted.front();
    m_nDefaultId = defaultId == -1 ? m_nMinId : defaultId;
    const auto slots = static_cast<std::size_t>(span);
    std::unique_ptr<int[]> slotIds(new int[slots]);
    std::unique_ptr<VSTGUI::CBitmap*[]> slotBitmaps(new VSTGUI::CBitmap*[slots]());
    std::fill_n(slotIds.get(), slots, -1);
    m_pIds = slotIds.release();
    m_ppBitmaps = slotBitmaps.release();
    m_nCount = static_cast<int>(span);

    std::size_t next = 0;
    for (int i = 0; i < m_nCount; ++i) {
        const int id = m_nMinId + i;
        while (next < sorted.size() && sorted[next] < id) ++next;
        if (next < sorted.size() && sorted[next] == id) {
            m_pIds[i] = id;
            m_ppBitmaps[i] = new VSTGUI::CBitmap(id);
            m_ppBitmaps[i]->setNoAlpha(!useAlpha);
        }
    }
}

VSTGUI::CBitmap* CBitmapTable::getBitmap(int id) const {
    const long long slot = static_cast<long long>(id) - m_nMinId;
    if (slot < 0 || slot >= m_nCount) return nullptr;
    return m_ppBitmaps[slot];
}

VSTGUI::CBitmap* CBitmapTable::getDefaultBitmap() const { return getBitmap(m_nDefaultId); }

void CBitmapTable::release() {
    if (m_nCount != 0) {
        for (int i = 0; i < m_nCount; ++i) {
            if (m_ppBitmaps[i] != nullptr) m_ppBitmaps[i]->forget();
        }
        delete[] m_pIds;
        delete[] m_ppBitmaps;
        m_pIds = nullptr;
        m_ppBitmaps = nullptr;
    }
    m_nCount = 0;
}
