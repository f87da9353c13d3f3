#include "controls/CNumberEdit.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace VSTGUI;

namespace {
// A converter writes into a text of this size; what the control keeps is cut shorter.
constexpr std::size_t kConvertBuffer = 256;
constexpr std::size_t kStoredConversion = 16;
}  // namespace

CNumberEdit::CNumberEdit(const CRect& rect, CControlListener* l, long t, const char* txt, CBitmap* background,
                         long displayStyle)
    : CTextEdit(rect, l, t, txt, background, displayStyle) {}

CNumberEdit::~CNumberEdit() = default;

bool CNumberEdit::convertToText(char* out, std::size_t bufferSize) const {
    char converted[kConvertBuffer] = {};
    if (m_pfnConvert != nullptr)
        m_pfnConvert(value, converted);
    else if (m_pfnConvertEx != nullptr)
        m_pfnConvertEx(value, converted, m_pConvertData);
    else
        return false;
    converted[kConvertBuffer - 1] = '\0';
    std::snprintf(out, bufferSize, "%s", converted);
    return true;
}

void CNumberEdit::draw(CDrawContext* context) {
    char shown[kConvertBuffer] = {};
    if (!convertToText(shown, sizeof shown)) std::snprintf(shown, sizeof shown, "%2.2f", static_cast<double>(value));
    drawText(context, shown);
}

void CNumberEdit::updateText() {
    m_bTextStale = false;
    char converted[kStoredConversion] = {};
    if (!convertToText(converted, sizeof converted)) converted[0] = '\0';
    std::memcpy(text, converted, sizeof converted);
}

void CNumberEdit::syncText() const {
    // The text is the window thread's own; the value may have come from anywhere.
    if (m_bTextStale) const_cast<CNumberEdit*>(this)->updateText();
}

void CNumberEdit::setValue(float x) {
    float plain = vmin + x * (vmax - vmin);
    clampToRange(plain);
    value = plain;
    m_bTextStale = true;
}

float CNumberEdit::getValue() const {
    // Reading parses (and normalises commas in) the kit's text, as the editor expects of
    // a read after the edit box closed.
    auto* self = const_cast<CNumberEdit*>(this);
    float x = 0.f;
    if (self->readText(x)) {
        clampToRange(x);
        self->value = x;
    }
    return (value - vmin) / (vmax - vmin);
}

bool CNumberEdit::takeTypedText(const char* typed) {
    syncText();
    if (!readNumber(typed, nullptr)) return false;
    const bool changed = CTextEdit::takeTypedText(typed);
    // What the user typed is read next, whatever value came in meanwhile.
    m_bTextStale = false;
    return changed;
}

void CNumberEdit::setText(const char* txt) {
    syncText();
    CTextEdit::setText(txt);
    m_bTextStale = false;
}

void CNumberEdit::setStringConvert(StringConvert convert) { m_pfnConvert = convert; }

void CNumberEdit::setStringConvertEx(ConvertEx convert, void* data) {
    m_pfnConvertEx = convert;
    m_pConvertData = data;
}

float CNumberEdit::textToValue() {
    float x = 0.f;
    if (readText(x)) {
        clampToRange(x);
        value = x;
    }
    return value;
}

void CNumberEdit::setPlainValue(float plain) {
    clampToRange(plain);
    value = plain;
    m_bTextStale = true;
}

void CNumberEdit::setIntegerOption(int n) {
    if (n > 0) m_nIntegerOption = n;
}

void CNumberEdit::setStepSizes(float coarse, float fine) {
    m_fCoarseStep = coarse;
    m_fFineStep = fine;
}

void CNumberEdit::commitText() {
    float x = 0.f;
    if (readText(x)) value = x;
    looseFocus();
}

void CNumberEdit::clampToRange(float& x) const {
    if (x > vmax)
        x = vmax;
    else if (x < vmin)
        x = vmin;
}

bool CNumberEdit::readNumber(const char* typed, float* x) {
    // A comma may stand for the point.
    char pointed[sizeof text] = {};
    std::snprintf(pointed, sizeof pointed, "%s", typed != nullptr ? typed : "");
    for (char* c = pointed; *c != '\0'; ++c)
        if (*c == ',') *c = '.';
    float number = 0.f;
    // "nan" reads as a number but names no value of any range.
    if (std::sscanf(pointed, "%f", &number) != 1 || std::isnan(number)) return false;
    if (x != nullptr) *x = number;
    return true;
}

bool CNumberEdit::readText(float& x) {
    syncText();
    for (char* c = text; *c != '\0'; ++c)
        if (*c == ',') *c = '.';
    return readNumber(text, &x);
}

bool CNumberEdit::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CNumberEdit") == 0) || CTextEdit::isTypeOf(name);
}
