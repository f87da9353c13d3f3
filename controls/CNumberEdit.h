#pragma once
// A text field for a number: shows the value through a converter, and reads a typed
// number back as a value normalised to the range. Text with no number in it keeps the
// value.
//
// Threads: setValue and setPlainValue may come on the host's automation thread; they only
// store the value. The kit's text follows the value on the window's thread, when it is
// read or an edit box opens.

#include "platform/vstgui/CTextEdit.h"
#include "platform/vstgui/RelaxedAtomic.h"

#include <cstddef>

class CNumberEdit : public VSTGUI::CTextEdit {
public:
    using Convert = void (*)(float value, char* text);
    using ConvertEx = void (*)(float value, char* text, void* userData);

    CNumberEdit(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag, const char* text,
                VSTGUI::CBitmap* background, long style);
    CNumberEdit(const CNumberEdit& other) = default;
    ~CNumberEdit() override;

    void draw(VSTGUI::CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;
    VSTGUI::CView* newCopy() const override { return new CNumberEdit(*this); }
    // [any thread] value := min + x (max - min), clamped; the text becomes the converter's
    // text.
    void setValue(float x) override;
    // Parses the text, clamps it into the value and answers it normalised; text with no
    // number leaves the value as it is.
    float getValue() const override;
    // The text as typed, in place of the value's text until the value changes again.
    void setText(const char* txt) override;
    using VSTGUI::CTextEdit::setStringConvert;
    void setStringConvert(StringConvert convert) override;

    virtual void setStringConvertEx(ConvertEx convert, void* data);
    virtual float textToValue();
    virtual void setPlainValue(float plain);
    virtual void setIntegerOption(int n);
    virtual void setStepSizes(float coarse, float fine);
    // Parses the text into the value without clamping, then closes the edit box.
    virtual void commitText();
    virtual void clampToRange(float& x) const;

    float getCoarseStep() const { return m_fCoarseStep; }
    float getFineStep() const { return m_fFineStep; }
    int getIntegerOption() const { return m_nIntegerOption; }

protected:
    void syncText() const override;
    // Typed text with no number is not taken: the field shows the value's text again.
    bool takeTypedText(const char* typed) override;
    // Commas become points in the stored text; false (x untouched) when the text does not
    // begin with a number.
    bool readText(float& x);
    // The number a text begins with (a comma read as the point) into *x when x is given;
    // false for text with no number, or NaN.
    static bool readNumber(const char* typed, float* x);
    // The converter's text into `text` (bufferSize bytes); false without a converter.
    bool convertToText(char* text, std::size_t bufferSize) const;
    void updateText();

    Convert m_pfnConvert = nullptr;
    ConvertEx m_pfnConvertEx = nullptr;
    void* m_pConvertData = nullptr;
    float m_fCoarseStep = 0.01f;
    float m_fFineStep = 0.0015f;
    int m_nIntegerOption = 10;
    // The value changed since the text was made from it.
    VSTGUI::RelaxedAtomic<bool> m_bTextStale = false;
};
