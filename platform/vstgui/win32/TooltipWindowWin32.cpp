/*
 * Shows the frame's tooltips in a system tooltip control that is driven by hand. The constructor
 * creates the control and adds one tool for the frame window; showing sets the text and position
 * and then activates it, and hiding deactivates it. Messages about the tool carry a fresh record
 * with the same window and id, by which the control recognises it. If the control cannot be set
 * up, showing and hiding do nothing.
 */
#include "platform/vstgui/TooltipWindow.h"

#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/win32/Win32Internal.h"

#include <commctrl.h>

namespace VSTGUI {

namespace {

// A tracking tooltip: the kit decides when it shows, so the window only follows orders.
// Its record is the common-controls 5 size, which every version accepts.
class Win32Tooltip : public TooltipWindow {
public:
    explicit Win32Tooltip(HWND frameWindow) : m_frameWindow(frameWindow) {
        if (m_frameWindow == nullptr) return;
        INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&init);
        m_hwnd = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                 win32::moduleInstance(), nullptr);
        if (m_hwnd == nullptr) return;
        TTTOOLINFOW tool = record(nullptr);
        // A control that did not accept the tool has nothing to show, so it is destroyed and the
        // object goes on without one.
        if (SendMessageW(m_hwnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) == 0) {
            DestroyWindow(m_hwnd);
            m_hwnd = nullptr;
        }
    }

    ~Win32Tooltip() override {
        if (m_hwnd != nullptr) DestroyWindow(m_hwnd);
    }

protected:
    void platformShow() override {
        if (m_hwnd == nullptr) return;
        // Kept in a member, so that the pointer in the record stays valid after this call.
        m_wideText = win32::widen(m_text.c_str());
        TTTOOLINFOW tool = record(m_wideText.data());
        SendMessageW(m_hwnd, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        // The tip goes under the lower left corner of the rectangle, with a gap of 2 pixels: a
        // bottom edge at screen row 300 puts it at 302.
        POINT below{static_cast<LONG>(m_rect.left), static_cast<LONG>(m_rect.bottom)};
        ClientToScreen(m_frameWindow, &below);
        SendMessageW(m_hwnd, TTM_TRACKPOSITION, 0, MAKELPARAM(below.x, below.y + 2));
        SendMessageW(m_hwnd, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    }

    void platformHide() override {
        if (m_hwnd == nullptr) return;
        TTTOOLINFOW tool = record(nullptr);
        SendMessageW(m_hwnd, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    }

private:
    TTTOOLINFOW record(wchar_t* text) const {
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // TTF_ABSOLUTE puts the tip exactly at the tracked position instead of letting the control
        // choose a place near it.
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        tool.hwnd = m_frameWindow;
        tool.uId = 1;
        tool.hinst = win32::moduleInstance();
        tool.lpszText = text != nullptr ? text : const_cast<wchar_t*>(L"");
        return tool;
    }

    HWND m_frameWindow;
    HWND m_hwnd = nullptr;
    std::wstring m_wideText;
};

}  // namespace

TooltipWindow* TooltipWindow::create(CFrame& frame) {
    return new Win32Tooltip(static_cast<HWND>(frame.getSystemWindow()));
}

}  // namespace VSTGUI
