// The native side of the button: a "BUTTON" child window of the frame's window and a
// "tooltips_class32" pop-up for its tooltip.

#include "controls/CVstWButton.h"

#include "platform/os/TextConversion.h"
#include "platform/os/Win32Compat.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/NativeChildColors.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using namespace VSTGUI;

namespace {

// Tool records as comctl32 6 and its predecessors take them on 64-bit Windows.
constexpr UINT kToolInfoSizeV6 = 72;  // with the reserved pointer
constexpr UINT kToolInfoSizeOlder = 64;

// The tool record size the loaded common-controls library takes; 0 when it is not loaded.
UINT toolInfoSize() {
    HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
    if (comctl == nullptr) return 0;
    auto getVersion =
        reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(GetProcAddress(comctl, "DllGetVersion")));
    if (getVersion == nullptr) return kToolInfoSizeOlder;
    DLLVERSIONINFO version{};
    version.cbSize = sizeof version;
    if (FAILED(getVersion(&version))) return 0;
    return version.dwMajorVersion >= 6 ? kToolInfoSizeV6 : kToolInfoSizeOlder;
}

// UTF-8 to UTF-16 into out[units], cut at units - 1 without splitting a surrogate pair.
void toWide(const char* utf8, wchar_t* out, int units) {
    out[0] = L'\0';
    if (utf8 == nullptr || *utf8 == '\0') return;
    // UTF-16 takes at most one unit per byte, the terminator included.
    std::u16string wide(std::strlen(utf8) + 1, u'\0');
    if (os::utf8ToWide(utf8, &wide[0], static_cast<int>(wide.size())) <= 0) return;
    std::size_t length = wide.find(u'\0');
    if (length > static_cast<std::size_t>(units - 1)) {
        length = static_cast<std::size_t>(units - 1);
        if (length > 0 && wide[length - 1] >= 0xD800 && wide[length - 1] <= 0xDBFF) --length;
    }
    std::copy_n(wide.begin(), length, out);
    out[length] = L'\0';
}

long styleOf(int type) {
    const long base = WS_CHILD | WS_VISIBLE;
    switch (type) {
        case CVstWButton::kCheckBox: return base | BS_CHECKBOX;
        case CVstWButton::kRadioButton: return base | BS_RADIOBUTTON;
        default: return base | BS_PUSHBUTTON;
    }
}

// A window of the user-interface thread set from another one (the host's audio thread
// through the editor's setParameter) gets its state posted: a sent message would wait
// for that thread, which may itself be waiting for the audio thread.

}  // namespace

// The pop-up and the font are not children of the frame's window, so nothing else frees
// them. The button window itself goes with the frame's window.
struct CVstWButton::NativeHandles {
    HWND button = nullptr;
    DWORD thread = 0;  // the window's thread, the only one that calls it
    HWND toolTip = nullptr;
    HFONT font = nullptr;
    std::unique_ptr<NativeChildColors> colors;

    NativeHandles() = default;
    NativeHandles(const NativeHandles&) = delete;
    NativeHandles& operator=(const NativeHandles&) = delete;
    ~NativeHandles() {
        // A live button must not keep drawing with a deleted font.
        if (font != nullptr && button != nullptr && IsWindow(button)) SendMessageW(button, WM_SETFONT, 0, FALSE);
        if (font != nullptr) DeleteObject(font);
        if (toolTip != nullptr) DestroyWindow(toolTip);
    }
};

void CVstWButton::createNativeButton(CFrame* frame, const char* caption, const char* toolTip) {
    HWND parent = frame != nullptr ? static_cast<HWND>(frame->getSystemWindow()) : nullptr;
    auto instance = reinterpret_cast<HINSTANCE>(parent != nullptr ? GetWindowLongPtrW(parent, GWLP_HINSTANCE) : 0);
    m_hButton = CreateWindowExA(0, "BUTTON", caption != nullptr ? caption : "", static_cast<DWORD>(styleOf(m_nType)),
                                static_cast<int>(size.left), static_cast<int>(size.top),
                                static_cast<int>(size.right - size.left), static_cast<int>(size.bottom - size.top),
                                parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(tag)), instance, nullptr);
    // No window (no frame window to live in): nothing to attach a tooltip to.
    if (m_hButton == nullptr) return;
    m_pNative = std::make_shared<NativeHandles>();
    m_pNative->button = m_hButton;
    m_pNative->thread = GetCurrentThreadId();

    wchar_t text[kToolTipUnits];
    toWide(toolTip, text, kToolTipUnits);
    HWND tip = CreateWindowExW(0, L"tooltips_class32", L"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (tip == nullptr) return;
    TTTOOLINFOW tool{};
    tool.cbSize = toolInfoSize();
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = m_hButton;
    tool.uId = 0;
    tool.rect = RECT{0, 0, 100, 100};
    tool.hinst = instance;
    tool.lpszText = text;
    // The tooltip window keeps its own copy of the text.
    if (SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) == 0)
        DestroyWindow(tip);
    else
        m_pNative->toolTip = tip;
}

// A change on another thread (the host's audio or automation thread) only marks the view;
// the idle pass brings the window up to the value on the window's own thread.
void CVstWButton::nativeSetPushed(int state) {
    if (m_hButton == nullptr) return;
    if (m_pNative->thread == GetCurrentThreadId())
        SendMessageW(m_hButton, BM_SETSTATE, static_cast<WPARAM>(state), 0);
    else
        m_bRepaintPending.store(true, std::memory_order_relaxed);
}

void CVstWButton::nativeSetChecked(int state) {
    if (m_hButton == nullptr) return;
    if (m_pNative->thread == GetCurrentThreadId())
        SendMessageW(m_hButton, BM_SETCHECK, static_cast<WPARAM>(state), 0);
    else
        m_bRepaintPending.store(true, std::memory_order_relaxed);
}

void CVstWButton::nativeRepaint() {
    if (m_hButton == nullptr) return;
    if (m_pNative->thread != GetCurrentThreadId()) {
        m_bRepaintPending.store(true, std::memory_order_relaxed);
        return;
    }
    InvalidateRect(m_hButton, nullptr, TRUE);
    UpdateWindow(m_hButton);
}

void CVstWButton::nativeInvalidate(bool changeWaited) {
    if (!changeWaited || m_hButton == nullptr) return;
    showState(truncatedState(value));
    nativeRepaint();
}

void CVstWButton::nativeReleaseFocus() { SetFocus(nullptr); }

void CVstWButton::nativeShow(bool show) {
    m_bLookShown = show;
    if (m_hButton == nullptr) return;
    ShowWindow(m_hButton, show ? SW_SHOW : SW_HIDE);
    // Hidden, it takes no keys either.
    EnableWindow(m_hButton, show && m_bLookEnabled ? TRUE : FALSE);
}

void CVstWButton::draw(CDrawContext* /*context*/) {}

CMouseEventResult CVstWButton::onMouseDown(CPoint& /*where*/, const long& /*buttons*/) {
    return kMouseEventNotImplemented;
}

CMouseEventResult CVstWButton::onMouseUp(CPoint& /*where*/, const long& /*buttons*/) {
    return kMouseEventNotImplemented;
}

CMouseEventResult CVstWButton::onMouseMoved(CPoint& /*where*/, const long& /*buttons*/) {
    return kMouseEventNotImplemented;
}

void CVstWButton::setFont(const char* faceName, long height, long width) {
    if (m_hButton == nullptr || m_pNative == nullptr) return;
    LOGFONTW font{};
    font.lfHeight = static_cast<LONG>(height);
    font.lfWidth = static_cast<LONG>(width);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    toWide(faceName, font.lfFaceName, kFaceNameChars + 1);
    HFONT handle = CreateFontIndirectW(&font);
    SendMessageW(m_hButton, WM_SETFONT, reinterpret_cast<WPARAM>(handle), TRUE);
    // The button no longer uses the font it had.
    if (m_pNative->font != nullptr) DeleteObject(m_pNative->font);
    m_pNative->font = handle;
}

void CVstWButton::nativeSetColors() {
    if (m_hButton == nullptr || m_pNative == nullptr) return;
    m_pNative->colors.reset();
    m_pNative->colors.reset(new NativeChildColors(m_hButton, m_textColor, m_backColor));
    // A push button takes its face from the system whatever its parent answers: the frame
    // window draws it instead. Check boxes and radio buttons use the colours as they are.
    if (m_nType == kPushButton || m_nType == kKickButton) SendMessageW(m_hButton, BM_SETSTYLE, BS_OWNERDRAW, TRUE);
}

void CVstWButton::setEnabled(bool enabled) {
    m_bLookEnabled = enabled;
    if (m_hButton != nullptr) EnableWindow(m_hButton, enabled && m_bLookShown ? TRUE : FALSE);
}
