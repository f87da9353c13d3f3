#include "platform/vstgui/NativeChildColors.h"

#include "platform/vstgui/win32/Win32Internal.h"

namespace VSTGUI {

namespace {

const wchar_t kColorsProperty[] = L"QuarvelChildColors";

COLORREF colorRef(const CColor& c) { return RGB(c.red, c.green, c.blue); }

}  // namespace

NativeChildColors::NativeChildColors(void* window, const CColor& textColor, const CColor& backColor)
    : m_pWindow(window), m_text(textColor), m_back(backColor), m_pBrush(CreateSolidBrush(colorRef(backColor))) {
    if (m_pWindow != nullptr) SetPropW(static_cast<HWND>(m_pWindow), kColorsProperty, this);
    if (m_pWindow != nullptr) InvalidateRect(static_cast<HWND>(m_pWindow), nullptr, TRUE);
}

// An entry is removed only if it still points here, so a later colour object on the same window
// keeps its own. The brush is deleted in either case.
NativeChildColors::~NativeChildColors() {
    auto window = static_cast<HWND>(m_pWindow);
    // The window may have gone first (with its parent); then the system dropped the entry.
    if (window != nullptr && IsWindow(window) && GetPropW(window, kColorsProperty) == this)
        RemovePropW(window, kColorsProperty);
    if (m_pBrush != nullptr) DeleteObject(static_cast<HBRUSH>(m_pBrush));
}

namespace win32 {

bool nativeChildColors(HWND child, HDC dc, LRESULT& brush) {
    if (child == nullptr || dc == nullptr) return false;
    const auto* colors = static_cast<const NativeChildColors*>(GetPropW(child, kColorsProperty));
    if (colors == nullptr || colors->brush() == nullptr) return false;
    SetTextColor(dc, colorRef(colors->text()));
    SetBkColor(dc, colorRef(colors->back()));
    // OPAQUE fills the cells behind the letters with the back colour, so they match the brush
    // around them.
    SetBkMode(dc, OPAQUE);
    brush = reinterpret_cast<LRESULT>(colors->brush());
    return true;
}

bool drawNativeChild(const DRAWITEMSTRUCT& item) {
    if (item.CtlType != ODT_BUTTON || item.hwndItem == nullptr) return false;
    const auto* colors = static_cast<const NativeChildColors*>(GetPropW(item.hwndItem, kColorsProperty));
    if (colors == nullptr || colors->brush() == nullptr) return false;
    // A push button in the given colours: its face in the back colour, a pressed one a
    // little towards the text colour, an edge between the two, the caption centred.
    const CColor& text = colors->text();
    const CColor& back = colors->back();
    auto towards = [&](float t) {
        auto channel = [t](unsigned char a, unsigned char b) {
            return static_cast<BYTE>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t +
                                     0.5f);
        };
        return RGB(channel(back.red, text.red), channel(back.green, text.green), channel(back.blue, text.blue));
    };
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    HBRUSH face = pressed ? CreateSolidBrush(towards(0.25f)) : static_cast<HBRUSH>(colors->brush());
    FillRect(dc, &area, face);
    if (pressed) DeleteObject(face);
    HBRUSH edge = CreateSolidBrush(towards(0.4f));
    FrameRect(dc, &area, edge);
    DeleteObject(edge);
    wchar_t caption[256] = {};
    GetWindowTextW(item.hwndItem, caption, 256);
    auto font = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? towards(0.5f) : colorRef(text));
    if (pressed) OffsetRect(&area, 1, 1);
    DrawTextW(dc, caption, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    if ((item.itemState & ODS_FOCUS) != 0) {
        RECT focus = item.rcItem;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
    return true;
}

}  // namespace win32

}  // namespace VSTGUI
