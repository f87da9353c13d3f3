#include "platform/vstgui/NativeEditBox.h"

#include "platform/vstgui/BufferEditBox.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/win32/Win32Internal.h"

#include <cstring>
#include <vector>

namespace VSTGUI {

namespace {

// Messages from WM_APP upwards are left to applications, so this one does not clash with those of
// the control.
constexpr UINT kCommitLater = WM_APP + 0x51;
// Counted in UTF-16 units without the terminator; getText() sizes its buffer from it.
constexpr int kTextLimit = 255;

COLORREF colorRef(const CColor& c) { return RGB(c.red, c.green, c.blue); }

// An "EDIT" child of the frame window over the text field.
class Win32EditBox : public NativeEditBox {
public:
    Win32EditBox(HWND parent, const Appearance& look, std::function<void()> onDone)
        : m_onDone(std::move(onDone)), m_fontColor(colorRef(look.fontColor)), m_backColor(colorRef(look.backColor)) {
        DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
        if (look.align == kCenterText) style |= ES_CENTER;
        if (look.align == kRightText) style |= ES_RIGHT;
        const std::wstring text = win32::widen(look.text);
        m_hwnd = CreateWindowExW(0, L"EDIT", text.c_str(), style, static_cast<int>(look.frameRect.left),
                                 static_cast<int>(look.frameRect.top), static_cast<int>(look.frameRect.getWidth()),
                                 static_cast<int>(look.frameRect.getHeight()), parent, nullptr, win32::moduleInstance(),
                                 nullptr);
        // Font, brush and subclassing are skipped without a control; isOpen() then returns false
        // and create() falls back.
        if (m_hwnd == nullptr) return;
        const long faceBits = look.font != nullptr ? look.font->getStyle() : 0;
        const std::wstring face = win32::widen(look.font != nullptr ? look.font->getName() : "Arial");
        // A negative height sets the size of the characters without the extra leading: -12 gives
        // an em of 12 pixels. Heights of 0 or less become 1, because 0 would ask for a default
        // size.
        m_font = CreateFontW(-static_cast<int>(look.fontHeight > 0 ? look.fontHeight : 1), 0, 0, 0,
                             (faceBits & kBoldFace) ? FW_BOLD : FW_NORMAL, (faceBits & kItalicFace) ? TRUE : FALSE,
                             (faceBits & kUnderlineFace) ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face.c_str());
        m_brush = CreateSolidBrush(m_backColor);
        // The user data must be in place before the procedure is swapped, since editProc() needs
        // it to find the control's own procedure.
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_oldProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32EditBox::editProc)));
        if (m_font != nullptr) SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
        SendMessageW(m_hwnd, EM_LIMITTEXT, kTextLimit, 0);
        // The range 0 to -1 selects the whole text, so that typing replaces it.
        SendMessageW(m_hwnd, EM_SETSEL, 0, -1);
        SetFocus(m_hwnd);
    }

    ~Win32EditBox() override {
        if (m_hwnd != nullptr) {
            // The control's own procedure cleans up as it is destroyed.
            SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldProc));
            SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
            // Destroying the control sends it more messages, a loss of focus among them. With
            // editProc() taken off first, none of them reaches this object.
            DestroyWindow(m_hwnd);
        }
        if (m_font != nullptr) DeleteObject(m_font);
        if (m_brush != nullptr) DeleteObject(m_brush);
    }

    bool isOpen() const { return m_hwnd != nullptr; }

    void getText(char* utf8, int size) const override {
        if (utf8 == nullptr || size <= 0) return;
        utf8[0] = '\0';
        if (m_hwnd == nullptr) return;
        std::vector<wchar_t> wide(kTextLimit + 1, L'\0');
        GetWindowTextW(m_hwnd, wide.data(), static_cast<int>(wide.size()));
        const std::string text = win32::narrow(wide.data());
        const std::size_t room = static_cast<std::size_t>(size - 1);
        const std::size_t count = text.size() < room ? text.size() : room;
        std::memcpy(utf8, text.data(), count);
        utf8[count] = '\0';
    }

    void setText(const char* utf8) override {
        if (m_hwnd != nullptr) SetWindowTextW(m_hwnd, win32::widen(utf8).c_str());
    }

    // No member may be used after done() has run, as the object may be gone by then.
    void commit() override {
        std::function<void()> done = m_onDone;  // the callback usually deletes this box
        if (done) done();
    }

    void cancel() override {
        // Set before commit(), because the callback may ask for it and the object may not outlive
        // the call.
        m_bCancelled = true;
        commit();
    }

    bool wasCancelled() const override { return m_bCancelled; }

    bool colors(HDC dc, LRESULT& brush) const {
        SetTextColor(dc, m_fontColor);
        SetBkColor(dc, m_backColor);
        brush = reinterpret_cast<LRESULT>(m_brush);
        return m_brush != nullptr;
    }

    static LRESULT CALLBACK editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* box = reinterpret_cast<Win32EditBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (box == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
        switch (message) {
            case WM_KEYDOWN:
                if (wParam == VK_RETURN) {
                    box->commit();
                    return 0;
                }
                if (wParam == VK_ESCAPE) {
                    box->cancel();
                    return 0;
                }
                break;
            case WM_CHAR:
                if (wParam == L'\r' || wParam == 0x1B) return 0;
                break;
            case WM_KILLFOCUS:
                // Closing the box from inside its own focus change is not safe; later.
                PostMessageW(hwnd, kCommitLater, 0, 0);
                break;
            case kCommitLater: box->commit(); return 0;
            default: break;
        }
        return CallWindowProcW(box->m_oldProc, hwnd, message, wParam, lParam);
    }

private:
    std::function<void()> m_onDone;
    bool m_bCancelled = false;
    COLORREF m_fontColor;
    COLORREF m_backColor;
    HWND m_hwnd = nullptr;
    HFONT m_font = nullptr;
    HBRUSH m_brush = nullptr;
    WNDPROC m_oldProc = nullptr;
};

}  // namespace

namespace win32 {
bool editBoxColors(HWND edit, HDC dc, LRESULT& brush) {
    if (edit == nullptr || GetWindowLongPtrW(edit, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&Win32EditBox::editProc))
        return false;
    auto* box = reinterpret_cast<Win32EditBox*>(GetWindowLongPtrW(edit, GWLP_USERDATA));
    return box != nullptr && box->colors(dc, brush);
}
}  // namespace win32

NativeEditBox* NativeEditBox::create(CFrame& frame, const Appearance& appearance, std::function<void()> onDone) {
    auto* parent = static_cast<HWND>(frame.getSystemWindow());
    if (parent != nullptr) {
        // The callback is copied here and moved only below, because the buffer edit box still
        // needs it if the control fails to open.
        auto* box = new Win32EditBox(parent, appearance, onDone);
        if (box->isOpen()) return box;
        delete box;
    }
    return createBufferEditBox(appearance, std::move(onDone));
}

}  // namespace VSTGUI
