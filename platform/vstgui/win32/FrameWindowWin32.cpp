#include "platform/vstgui/FrameWindow.h"
#include "platform/vstgui/OffscreenFrameWindow.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/win32/Win32Internal.h"

#include <windowsx.h>

namespace VSTGUI {

namespace {

const wchar_t kFrameClass[] = L"QuarvelFrameWindow";
const wchar_t kWindowProperty[] = L"QuarvelFrameWindowObject";
// Counts the windows that hold the class: the first registers it and the last unregisters it, so
// the two calls must stay paired.
int g_nClassUsers = 0;

long buttonsOf(WPARAM wParam) {
    long buttons = 0;
    if (wParam & MK_LBUTTON) buttons |= kLButton;
    if (wParam & MK_RBUTTON) buttons |= kRButton;
    if (wParam & MK_MBUTTON) buttons |= kMButton;
    if (wParam & MK_XBUTTON1) buttons |= kButton4;
    if (wParam & MK_XBUTTON2) buttons |= kButton5;
    if (wParam & MK_CONTROL) buttons |= kControl;
    if (wParam & MK_SHIFT) buttons |= kShift;
    // Mouse messages carry Ctrl and Shift in wParam but not Alt, so Alt is read from the keyboard
    // state, where a negative value means down.
    if (GetKeyState(VK_MENU) < 0) buttons |= kAlt;
    return buttons;
}

// The signed macros keep positions left of or above the window negative, as they occur during
// capture: a low word of 0xFFFB is -5, not 65531.
CPoint pointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

class Win32FrameWindow : public FrameWindow {
public:
    Win32FrameWindow(CFrame& frame, HWND parent, CCoord width, CCoord height) : m_frame(frame) {
        if (parent == nullptr || !registerClass()) return;
        m_hwnd = CreateWindowExW(0, kFrameClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                 static_cast<int>(width), static_cast<int>(height), parent, nullptr,
                                 win32::moduleInstance(), nullptr);
        if (m_hwnd == nullptr) {
            unregisterClass();
            return;
        }
        // The links are set after CreateWindowExW has returned, so messages sent during creation
        // find none and get default handling.
        SetPropW(m_hwnd, kWindowProperty, this);
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_frame));
    }

    ~Win32FrameWindow() override {
        if (m_hwnd == nullptr) return;
        // Messages that come while the window goes no longer reach the frame.
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        RemovePropW(m_hwnd, kWindowProperty);
        DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
        unregisterClass();
    }

    void* getSystemWindow() const override { return m_hwnd; }

    void invalidRect(const CRect& rect) override {
        if (m_hwnd == nullptr) return;
        RECT r{static_cast<LONG>(rect.left), static_cast<LONG>(rect.top), static_cast<LONG>(rect.right),
               static_cast<LONG>(rect.bottom)};
        // This only marks the area; the drawing follows with the next WM_PAINT. No erase is asked
        // for, as the buffer's pixels overwrite the area.
        InvalidateRect(m_hwnd, &r, FALSE);
    }

    void present(const CRect& rect) override {
        // Inside paint() the copy follows anyway once drawRect() returns, so a present() made by
        // the drawing itself is skipped.
        if (m_hwnd == nullptr || m_bInPaint) return;
        HDC dc = GetDC(m_hwnd);
        if (dc == nullptr) return;
        blit(dc, rect);
        ReleaseDC(m_hwnd, dc);
    }

    bool setSize(CCoord width, CCoord height) override {
        // With no native window there is nothing to resize, and that counts as success.
        if (m_hwnd == nullptr) return true;
        return SetWindowPos(m_hwnd, nullptr, 0, 0, static_cast<int>(width), static_cast<int>(height),
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
    }

    void idle() override {}

    void dispatchPendingPaint() override {
        if (m_hwnd == nullptr) return;
        MSG message;
        // Takes at most one WM_PAINT, for this window alone, so that pending drawing appears now
        // while other posted messages stay queued.
        if (PeekMessageW(&message, m_hwnd, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&message);
    }

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT childCommand(CFrame& frame, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The messages the frame takes, each handed to one function; true when the frame took
    // it (with the result to answer), false when the default procedure gets it too.
    bool take(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void mouseDown(WPARAM wParam, LPARAM lParam, long extraButtons);
    void mouseMoved(WPARAM wParam, LPARAM lParam);
    void mouseUp(WPARAM wParam, LPARAM lParam);
    void captureLost();
    void wheel(WPARAM wParam, LPARAM lParam);
    bool drawItem(LPARAM lParam, LRESULT& result);

    static bool registerClass() {
        // The count rises before the attempt to register, so the failure path below has to set it
        // back to 0.
        if (g_nClassUsers++ > 0) return true;
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &Win32FrameWindow::windowProc;
        windowClass.hInstance = win32::moduleInstance();
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = kFrameClass;
        if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            g_nClassUsers = 0;
            return false;
        }
        return true;
    }

    static void unregisterClass() {
        if (g_nClassUsers > 0 && --g_nClassUsers == 0) UnregisterClassW(kFrameClass, win32::moduleInstance());
    }

    // Shows the area of the back buffer; the device context clips to it.
    void blit(HDC dc, const CRect& rect) {
        CBitmap* buffer = m_frame.getBackBuffer();
        if (buffer == nullptr || buffer->getPixels() == nullptr) return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = static_cast<LONG>(buffer->getWidth());
        info.bmiHeader.biHeight = -static_cast<LONG>(buffer->getHeight());  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // The clip is narrowed for this copy only; RestoreDC() gives the caller its old clip back.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
                          static_cast<int>(rect.bottom));
        // The whole buffer is passed with its corner at 0,0 and the clip picks the part shown, so
        // no source offsets have to be worked out.
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(buffer->getWidth()), static_cast<DWORD>(buffer->getHeight()), 0,
                          0, 0, static_cast<UINT>(buffer->getHeight()), buffer->getPixels(), &info, DIB_RGB_COLORS);
        RestoreDC(dc, saved);
    }

    void paint() {
        PAINTSTRUCT ps;
        // BeginPaint() clears the update region; without it the system would keep sending
        // WM_PAINT. EndPaint() must follow in every case.
        HDC dc = BeginPaint(m_hwnd, &ps);
        const CRect area(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
        m_bInPaint = true;
        m_frame.drawRect(nullptr, area);
        m_bInPaint = false;
        if (dc != nullptr) blit(dc, area);
        EndPaint(m_hwnd, &ps);
    }

    CFrame& m_frame;
    HWND m_hwnd = nullptr;
    bool m_bInPaint = false;
};

// Child notifications to the frame's views, the frame's own messages through take, and
// whatever is left to the default procedure.
LRESULT CALLBACK Win32FrameWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* frame = reinterpret_cast<CFrame*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_COMMAND && frame != nullptr) return childCommand(*frame, hwnd, message, wParam, lParam);
    auto* window = static_cast<Win32FrameWindow*>(GetPropW(hwnd, kWindowProperty));
    LRESULT result = 0;
    if (frame != nullptr && window != nullptr && window->take(message, wParam, lParam, result)) return result;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Notifications of native child windows (the buttons) go to the frame's views and never
// on to the default procedure.
LRESULT Win32FrameWindow::childCommand(CFrame& frame, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HDC dc = GetDC(hwnd);
    auto* context = new CDrawContext(&frame, dc, hwnd);
    frame.onWindowMessage(context, hwnd, message, wParam, lParam);
    context->forget();
    if (dc != nullptr) ReleaseDC(hwnd, dc);
    return 0;
}

bool Win32FrameWindow::take(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_PAINT: paint(); return true;
        case WM_ERASEBKGND: result = 1; return true;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN: mouseDown(wParam, lParam, 0); return true;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_XBUTTONDBLCLK: mouseDown(wParam, lParam, kDoubleClick); return true;
        case WM_MOUSEMOVE: mouseMoved(wParam, lParam); return true;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_XBUTTONUP: mouseUp(wParam, lParam); return true;
        case WM_CAPTURECHANGED: captureLost(); return true;
        case WM_MOUSEWHEEL: wheel(wParam, lParam); return true;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return win32::nativeChildColors(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), result);
        case WM_DRAWITEM: return drawItem(lParam, result);
        case WM_CTLCOLOREDIT:
            return win32::editBoxColors(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), result);
        case WM_DESTROY: m_frame.windowClosed(); return false;
        default: return false;
    }
}

void Win32FrameWindow::mouseDown(WPARAM wParam, LPARAM lParam, long extraButtons) {
    CPoint where = pointOf(lParam);
    if (m_frame.onMouseDown(where, buttonsOf(wParam) | extraButtons) == kMouseEventHandled) SetCapture(m_hwnd);
}

void Win32FrameWindow::mouseMoved(WPARAM wParam, LPARAM lParam) {
    CPoint where = pointOf(lParam);
    m_frame.onMouseMoved(where, buttonsOf(wParam));
}

void Win32FrameWindow::mouseUp(WPARAM wParam, LPARAM lParam) {
    CPoint where = pointOf(lParam);
    m_frame.onMouseUp(where, buttonsOf(wParam));
    ReleaseCapture();
}

// The press lost its capture (another window took the mouse): it ends here, so that the
// control under it ends its gesture. After a release nothing is held.
void Win32FrameWindow::captureLost() {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(m_hwnd, &cursor);
    CPoint where(cursor.x, cursor.y);
    m_frame.onMouseUp(where, 0);
}

void Win32FrameWindow::wheel(WPARAM wParam, LPARAM lParam) {
    POINT origin{0, 0};
    ClientToScreen(m_hwnd, &origin);
    const CPoint where(GET_X_LPARAM(lParam) - origin.x, GET_Y_LPARAM(lParam) - origin.y);
    long buttons = 0;
    const WPARAM keys = GET_KEYSTATE_WPARAM(wParam);
    if (keys & MK_CONTROL) buttons |= kControl;
    if (keys & MK_SHIFT) buttons |= kShift;
    if (GetKeyState(VK_MENU) < 0) buttons |= kAlt;
    const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
    m_frame.onWheel(where, static_cast<float>(notches), buttons);
}

bool Win32FrameWindow::drawItem(LPARAM lParam, LRESULT& result) {
    if (lParam == 0 || !win32::drawNativeChild(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return false;
    result = TRUE;
    return true;
}

}  // namespace

// Without a parent window (or a window station to make one on) the frame draws offscreen.
FrameWindow* FrameWindow::create(CFrame& frame, void* parentWindow, CCoord width, CCoord height) {
    auto* window = new Win32FrameWindow(frame, static_cast<HWND>(parentWindow), width, height);
    // The constructor cannot return a failure, so the handle tells. Without one the object holds
    // no use of the class, and its destructor returns at once.
    if (window->getSystemWindow() != nullptr) return window;
    delete window;
    return createOffscreenFrameWindow(frame);
}

}  // namespace VSTGUI
