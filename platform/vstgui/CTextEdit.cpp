/*
 * Shows a text and lets the user edit it in a native edit box placed over the control. A click
 * opens the edit gesture and calls takeFocus, which creates the box; looseFocus reads the box,
 * destroys it, reports a changed text and ends the gesture. platformControl is non-null exactly
 * while a box is open, and drawing, opening and closing all test it. The text is held in a fixed
 * buffer of 256 bytes that is kept terminated.
 */
#include "platform/vstgui/CTextEdit.h"

#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/NativeEditBox.h"

#include <algorithm>
#include <cstring>

namespace VSTGUI {

namespace {
// Cuts at 255 characters and terminates, so 300 characters keep their first 255; null gives an
// empty string. memmove allows source and target to overlap.
void copyText(char (&to)[256], const char* from) {
    const std::size_t length = from != nullptr ? std::min(std::strlen(from), sizeof to - 1) : 0;
    if (length > 0) std::memmove(to, from, length);
    to[length] = '\0';
}
}  // namespace

CTextEdit::CTextEdit(const CRect& rect, CControlListener* l, long t, const char* txt, CBitmap* background,
                     const long displayStyle)
    : CParamDisplay(rect, background, displayStyle) {
    listener = l;
    tag = t;
    copyText(text, txt);
    setWantsFocus(true);
}

// platformControl stays null in the copy: an open box belongs to the original alone.
CTextEdit::CTextEdit(const CTextEdit& other)
    : CParamDisplay(other), editConvert(other.editConvert), editConvert2(other.editConvert2) {
    copyText(text, other.text);
}

CTextEdit::~CTextEdit() {
    // Closed without a report.
    delete platformControl;
    platformControl = nullptr;
}

void CTextEdit::setText(const char* txt) {
    char next[256];
    // Cut before comparing, so a long text that matches in its first 255 characters doesn't count
    // as a change. The separate buffer also lets txt point into text.
    copyText(next, txt);
    if (std::strcmp(next, text) != 0) {
        std::memcpy(text, next, sizeof text);
        setDirty();
    }
}

void CTextEdit::getText(char* txt) const {
    if (txt != nullptr) std::strcpy(txt, getText());
}

void CTextEdit::setTextEditConvert(EditConvert convert) { editConvert = convert; }

void CTextEdit::setTextEditConvert(EditConvertWithData convert, void* data) {
    // Takes precedence over the converter without data in draw(); setting one doesn't clear the
    // other.
    editConvert2 = convert;
    userData = data;
}

void CTextEdit::draw(CDrawContext* context) {
    // The native box covers the control, so nothing is painted beneath it.
    if (platformControl != nullptr) {
        setDirty(false);
        return;
    }
    char shown[256] = {};
    if (editConvert2 != nullptr) {
        editConvert2(text, shown, userData);
    } else if (editConvert != nullptr) {
        // The converters fill shown and leave the choice of stored text alone, whereas
        // convertValue below writes into text itself, so what it produces also becomes the text
        // offered for editing.
        editConvert(text, shown);
    } else if (convertValue(value, text)) {
        text[sizeof text - 1] = '\0';
        std::memcpy(shown, text, sizeof shown);
    } else {
        std::memcpy(shown, text, sizeof shown);
    }
    shown[sizeof shown - 1] = '\0';
    drawText(context, shown);
    setDirty(false);
}

CMouseEventResult CTextEdit::onMouseDown(CPoint& /*where*/, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (pParentFrame != nullptr && pParentFrame->getFocusView() == this) return kMouseEventNotHandled;
    if ((style & kDoubleClickStyle) && !(buttons & kDoubleClick)) return kMouseEventNotHandled;
    // Begins before the box opens, because looseFocus ends the gesture when the box closes.
    beginEdit();
    takeFocus();
    // No box could be opened: the gesture has nothing more to come.
    if (platformControl == nullptr) endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus() {
    if (pParentFrame == nullptr || platformControl != nullptr) return;
    syncText();
    CPoint topLeft(size.left, size.top);
    // The box is placed in the frame, so the corner is converted from the view's coordinates.
    localToFrame(topLeft);
    NativeEditBox::Appearance look;
    look.frameRect = CRect(topLeft.h, topLeft.v, topLeft.h + size.width() + 1, topLeft.v + size.height() + 1);
    look.text = text;
    look.font = fontID;
    const CCoord fontSize = fontID != nullptr ? fontID->getSize() : 12;
    // Limits the font to the control's height less 2: a 14 high font in a control 12 high becomes
    // 10.
    look.fontHeight = std::min<CCoord>(fontSize, size.height() - 2);
    look.align = horiTxtAlign;
    look.fontColor = fontColor;
    look.backColor = backColor;
    CFrame* frame = pParentFrame;
    // When the box closes itself, the focus is cleared through the frame if this control has it;
    // otherwise looseFocus is called directly.
    platformControl = NativeEditBox::create(*frame, look, [this]() {
        if (pParentFrame != nullptr && pParentFrame->getFocusView() == this)
            pParentFrame->setFocusView(nullptr);
        else
            looseFocus();
    });
}

void CTextEdit::looseFocus() {
    // If clearing the focus calls this method again, the inner call does the closing and the outer
    // one stops at the null test below.
    if (pParentFrame != nullptr && pParentFrame->getFocusView() == this) pParentFrame->setFocusView(nullptr);
    if (platformControl == nullptr) return;
    char typed[256] = {};
    // Text and cancel state are read before the box is deleted. The member is cleared before the
    // deletion, so a nested call finds no box.
    platformControl->getText(typed, sizeof typed);
    const bool cancelled = platformControl->wasCancelled();
    NativeEditBox* box = platformControl;
    platformControl = nullptr;
    delete box;
    // The new value belongs inside the gesture the click began: the host records between
    // its begin and its end.
    if (!cancelled && takeTypedText(typed) && listener != nullptr) listener->valueChanged(this);
    endEdit();
    setDirty();
}

bool CTextEdit::takeTypedText(const char* typed) {
    // Compared before the copy overwrites the old text. The caller tests for a listener after this
    // call, so the text is taken even when nobody listens.
    const bool changed = std::strcmp(typed, text) != 0;
    copyText(text, typed);
    return changed;
}

bool CTextEdit::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CTextEdit") == 0) || CParamDisplay::isTypeOf(name);
}

}  // namespace VSTGUI
