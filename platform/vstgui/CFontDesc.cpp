#include "platform/vstgui/CFontDesc.h"

#include <algorithm>
#include <cstring>

namespace VSTGUI {

CFontDesc::CFontDesc(const char* name, CCoord size, long style) : m_nSize(size), m_nStyle(style) { setName(name); }

// The base is built afresh, so the copy has its own reference count and not the source's.
CFontDesc::CFontDesc(const CFontDesc& other) : CBaseObject(), m_nSize(other.m_nSize), m_nStyle(other.m_nStyle) {
    setName(other.m_szName);
}

CFontDesc& CFontDesc::operator=(const CFontDesc& other) {
    if (this != &other) {
        setName(other.m_szName);
        m_nSize = other.m_nSize;
        m_nStyle = other.m_nStyle;
    }
    return *this;
}

void CFontDesc::setName(const char* name) {
    // Null gives an empty name, and a longer one is cut to 63 bytes to leave room for the
    // terminator.
    const std::size_t length = name != nullptr ? std::min(std::strlen(name), sizeof m_szName - 1) : 0;
    if (length > 0) std::memmove(m_szName, name, length);
    m_szName[length] = '\0';
}

namespace {
// Static objects with their one reference; nothing ever forgets them.
CFontDesc gSystemFont("Arial", 12);
CFontDesc gNormalFontVeryBig("Arial", 18);
CFontDesc gNormalFontBig("Arial", 14);
CFontDesc gNormalFont("Arial", 12);
CFontDesc gNormalFontSmall("Arial", 11);
CFontDesc gNormalFontSmaller("Arial", 10);
CFontDesc gNormalFontVerySmall("Arial", 9);
CFontDesc gSymbolFont("Symbol", 13);
}  // namespace

// These point to shared, modifiable objects: a setSize through one of them affects every user of
// that font.
CFontRef kSystemFont = &gSystemFont;
CFontRef kNormalFontVeryBig = &gNormalFontVeryBig;
CFontRef kNormalFontBig = &gNormalFontBig;
CFontRef kNormalFont = &gNormalFont;
CFontRef kNormalFontSmall = &gNormalFontSmall;
CFontRef kNormalFontSmaller = &gNormalFontSmaller;
CFontRef kNormalFontVerySmall = &gNormalFontVerySmall;
CFontRef kSymbolFont = &gSymbolFont;

}  // namespace VSTGUI
