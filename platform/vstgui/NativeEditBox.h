#pragma once
// The native one-line edit box that a text field opens over itself: an "EDIT" child of
// the frame window on Windows, a text buffer elsewhere. It reports the end of editing
// (Return, Escape, or the box losing the focus) through the callback; destroying it
// reports nothing.

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CRect.h"
#include "platform/vstgui/VSTGUIConstants.h"

#include <functional>

namespace VSTGUI {

class CFrame;

class NativeEditBox {
public:
    struct Appearance {
        CRect frameRect;             // frame coordinates
        const char* text = nullptr;  // UTF-8
        CFontRef font = nullptr;
        CCoord fontHeight = 12;
        CHoriTxtAlign align = kCenterText;
        CColor fontColor = kWhiteCColor;
        CColor backColor = kBlackCColor;
    };

    static NativeEditBox* create(CFrame& frame, const Appearance& appearance, std::function<void()> onDone);
    virtual ~NativeEditBox() = default;

    // The text as UTF-8, cut to size - 1 bytes and terminated.
    virtual void getText(char* utf8, int size) const = 0;
    virtual void setText(const char* utf8) = 0;
    // Ends the editing as Return does.
    virtual void commit() = 0;
    // Ends the editing as Escape does: the text is not to be taken.
    virtual void cancel() = 0;
    virtual bool wasCancelled() const = 0;
};

}  // namespace VSTGUI
