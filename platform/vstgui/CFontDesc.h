#pragma once

#include "platform/vstgui/CBaseObject.h"
#include "platform/vstgui/CPoint.h"

namespace VSTGUI {

// A font by face name, pixel height and face bits (CTxtFace).
class CFontDesc : public CBaseObject {
public:
    explicit CFontDesc(const char* name = nullptr, CCoord size = 0, long style = 0);
    CFontDesc(const CFontDesc& other);
    CFontDesc& operator=(const CFontDesc& other);
    ~CFontDesc() override = default;

    virtual const char* getName() const { return m_szName; }
    virtual void setName(const char* name);
    virtual CCoord getSize() const { return m_nSize; }
    virtual void setSize(CCoord size) { m_nSize = size; }
    virtual long getStyle() const { return m_nStyle; }
    virtual void setStyle(long style) { m_nStyle = style; }

private:
    char m_szName[64] = {};
    CCoord m_nSize = 0;
    long m_nStyle = 0;
};

using CFontRef = CFontDesc*;

// Process-wide fonts, built when the library loads and never released.
extern CFontRef kSystemFont;
extern CFontRef kNormalFontVeryBig;
extern CFontRef kNormalFontBig;
extern CFontRef kNormalFont;
extern CFontRef kNormalFontSmall;
extern CFontRef kNormalFontSmaller;
extern CFontRef kNormalFontVerySmall;
extern CFontRef kSymbolFont;

}  // namespace VSTGUI
