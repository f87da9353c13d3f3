#pragma once
// A native button as a kit control: push button, check box, radio button or kick button.
// On Windows it is a "BUTTON" child window of the frame's window with a tooltip window of
// its own and the font it was given; the window paints itself and its clicks come back as WM_COMMAND through the
// frame's window-message hook. Every click flips the value between 0 and 1 and reports it
// to the listener once.
//
// Without native child windows (Linux) the kit draws a plain stand-in in the button's
// place, which the mouse clicks like the native one (press and release inside); its
// tooltip is the kit's 'cvtt' attribute only.

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/RelaxedAtomic.h"

#include <atomic>
#include <memory>
#include <string>

namespace VSTGUI {
class CFontDesc;
class CFrame;
}  // namespace VSTGUI

class CVstWButton : public VSTGUI::CControl {
public:
    enum ButtonType { kPushButton = 0, kCheckBox = 1, kRadioButton = 2, kKickButton = 3 };
    // Units of the converted tooltip text, terminator included.
    static constexpr int kToolTipUnits = 512;
    // Characters of a font's face name.
    static constexpr int kFaceNameChars = 31;

    // caption: in the system code page; toolTip: UTF-8 (null or empty for none). An
    // unknown type makes a push button.
    CVstWButton(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, VSTGUI::CFrame* frame, long tag,
                const char* caption, int type, const char* toolTip);
    // The copy shares the native window.
    CVstWButton(const CVstWButton& other);
    // The button window stays: it goes with its parent, the frame's window. The tooltip
    // window and the font go with the last copy.
    ~CVstWButton() override;
    CVstWButton& operator=(const CVstWButton&) = delete;

    void draw(VSTGUI::CDrawContext* context) override;
    bool isDirty() const override;
    // Hide and show the native window only: the control never records a parent or frame.
    bool removed(VSTGUI::CView* parent) override;
    bool attached(VSTGUI::CView* parent) override;
    // An invisible button (one a modal view covers) hides its native window and takes no
    // clicks.
    void setVisible(bool state) override;
    bool isTypeOf(const char* name) const override;
    VSTGUI::CView* newCopy() const override;
    // Answers 1 for a message that is not this button's notification, 0 otherwise; a
    // BN_CLICKED for the button's tag is a click.
    long onWindowMessage(VSTGUI::CDrawContext* context, VSTGUI::HWND window, unsigned int message,
                         VSTGUI::WPARAM wParam, VSTGUI::LPARAM lParam) override;
    void setValue(float val) override;  // [any thread]
    void invalid() override;            // [main thread]

    // The stand-in's mouse; the native window takes its own.
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const long& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const long& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where, const long& buttons) override;

    // faceName: UTF-8, at most kFaceNameChars characters are used.
    virtual void setFont(const char* faceName, long height, long width);
    virtual void setEnabled(bool enabled);
    // The button's text and background in these colours instead of the system's (the
    // native window's WM_CTLCOLORSTATIC / WM_CTLCOLORBTN answer, the stand-in's drawing).
    virtual void setColors(const VSTGUI::CColor& text, const VSTGUI::CColor& back);

    VSTGUI::HWND getButtonWindow() const { return m_hButton; }
    bool showsPushState() const { return m_bPushState; }
    bool showsCheckState() const { return m_bCheckState; }

    // What the stand-in shows (always the initial look where the native window shows it).
    bool looksPushed() const { return m_nLookPushed != 0; }
    bool looksChecked() const { return m_nLookChecked != 0; }
    bool looksEnabled() const { return m_bLookEnabled; }
    bool looksShown() const { return m_bLookShown; }
    const std::string& getCaption() const { return m_caption; }
    const VSTGUI::CFontDesc* getFont() const { return m_pFont; }
    bool hasColors() const { return m_bHasColors; }
    const VSTGUI::CColor& getTextColor() const { return m_textColor; }
    const VSTGUI::CColor& getBackColor() const { return m_backColor; }

protected:
    bool m_bPushState;
    bool m_bCheckState;
    VSTGUI::HWND m_hButton;

private:
    // Native objects the copies share and the last of them frees (win32/ only).
    struct NativeHandles;

    void click();
    void showState(int state);
    static int truncatedState(float x);

    // The native side (win32/ or posix/).
    void createNativeButton(VSTGUI::CFrame* frame, const char* caption, const char* toolTip);
    void nativeSetPushed(int state);
    void nativeSetChecked(int state);
    void nativeRepaint();
    // The idle pass's repaint (the user-interface thread): the stand-in's area, or the
    // native window brought up to the value when a change waited for this pass.
    void nativeInvalidate(bool changeWaited);
    void nativeReleaseFocus();
    void nativeShow(bool show);
    void nativeSetColors();

    // The stand-in's look and what it needs to draw itself.
    int m_nType;
    std::string m_caption;
    VSTGUI::CFrame* m_pOwnerFrame;
    VSTGUI::CFontDesc* m_pFont = nullptr;
    // Set by setValue, which may come on the host's automation thread.
    VSTGUI::RelaxedAtomic<int> m_nLookPushed = 0;
    VSTGUI::RelaxedAtomic<int> m_nLookChecked = 0;
    bool m_bLookEnabled = true;
    bool m_bLookShown = true;
    bool m_bMouseDown = false;
    // Between attached and removed.
    bool m_bInParent = false;
    bool m_bHasColors = false;
    VSTGUI::CColor m_textColor;
    VSTGUI::CColor m_backColor;
    // A repaint the idle pass owes: set by a change on any thread (the stand-in's always,
    // the native window's where it comes on another thread than the window's: the host's
    // audio thread touches no window), taken by invalid().
    std::atomic<bool> m_bRepaintPending{false};
    std::shared_ptr<NativeHandles> m_pNative;
};
