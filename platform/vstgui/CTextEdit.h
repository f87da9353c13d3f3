#pragma once

#include "platform/vstgui/CParamDisplay.h"

namespace VSTGUI {

class NativeEditBox;

// A text field: a click opens the native edit box over it and begins an edit gesture;
// closing the box with a changed text reports the control to its listener, and then the
// gesture ends. Escape closes the box without taking its text. The value is not touched.
class CTextEdit : public CParamDisplay {
public:
    using EditConvert = void (*)(char* input, char* string);
    using EditConvertWithData = void (*)(char* input, char* string, void* userData);

    CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* txt = nullptr,
              CBitmap* background = nullptr, const long style = 0);
    CTextEdit(const CTextEdit& other);
    ~CTextEdit() override;

    // At most 255 characters are kept.
    virtual void setText(const char* txt);
    virtual void getText(char* txt) const;  // txt holds 256 bytes
    const char* getText() const {
        syncText();
        return text;
    }

    virtual void setTextEditConvert(EditConvert convert);
    // The user data is the one the display converter uses too.
    virtual void setTextEditConvert(EditConvertWithData convert, void* userData);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    void takeFocus() override;
    void looseFocus() override;

    // The open edit box, or null.
    NativeEditBox* getEditBox() const { return platformControl; }

    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CTextEdit(*this); }

protected:
    // Brings a text that derives from other state up to date; window's thread only.
    virtual void syncText() const {}
    // Takes the text the box closed with; true when the listener is to hear of it.
    virtual bool takeTypedText(const char* typed);

    char text[256] = {};
    EditConvert editConvert = nullptr;
    EditConvertWithData editConvert2 = nullptr;
    NativeEditBox* platformControl = nullptr;
};

}  // namespace VSTGUI
