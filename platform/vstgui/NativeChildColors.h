#pragma once
// The colours a native child window of the frame's window paints its background and text
// in: the frame window answers the child's WM_CTLCOLORSTATIC (check boxes, radio buttons)
// and WM_CTLCOLORBTN with them, and draws an owner-drawn push button in them (push buttons
// paint their faces in the system's colours whatever WM_CTLCOLORBTN answers). Windows
// only; one object per child window, on the user-interface thread.

#include "platform/vstgui/CColor.h"

namespace VSTGUI {

class NativeChildColors {
public:
    // Attaches the colours to the window (an HWND) until this object goes.
    NativeChildColors(void* window, const CColor& text, const CColor& back);
    ~NativeChildColors();
    NativeChildColors(const NativeChildColors&) = delete;
    NativeChildColors& operator=(const NativeChildColors&) = delete;

    const CColor& text() const { return m_text; }
    const CColor& back() const { return m_back; }
    // The solid brush of the back colour (an HBRUSH), null when none could be made.
    void* brush() const { return m_pBrush; }

private:
    void* m_pWindow;
    CColor m_text;
    CColor m_back;
    void* m_pBrush;
};

}  // namespace VSTGUI
