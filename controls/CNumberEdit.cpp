#include "controls/CNumberEdit.h"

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
    char converted[kStoredConversion] = {};
    if (!convertToText(converted, sizeof converted)) converted[0] = '\0';
    std::memcpy(text, converted, sizeof converted);
}

void CNumberEdit::setValue(float x) {
    value = vmin + x * (vmax - vmin);
    clampToRange(value);
    updateText();
}

float CNumberEdit::getValue() const {
    // Reading parses (and normalises commas in) the kit's text, as the editor expects of
    // a read after the edit box closed.
    auto* self = const_cast<CNumberEdit*>(this);
    float x = self->readText();
    clampToRange(x);
    self->value = x;
    return (value - vmin) / (vmax - vmin);
}

void CNumberEdit::setStringConvert(StringConvert convert) { m_pfnConvert = convert; }

void CNumberEdit::setStringConvertEx(ConvertEx convert, void* data) {
    m_pfnConvertEx = convert;
    m_pConvertData = data;
}

float CNumberEdit::textToValue() {
    float x = readText();
    clampToRange(x);
    value = x;
    return value;
}

void CNumberEdit::setPlainValue(float plain) {
    value = plain;
    clampToRange(value);
    updateText();
}

void CNumberEdit::setIntegerOption(int n) {
    if (n > 0) m_nIntegerOption = n;
}

void CNumberEdit::setStepSizes(float coarse, float fine) {
    m_fCoarseStep = coarse;
    m_fFineStep = fine;
}

void CNumberEdit::commitText() {
    value = readText();
    looseFocus();
}

void CNumberEdit::clampToRange(float& x) const {
    if (x > vmax)
        x = vmax;
    else if (x < vmin)
        x = vmin;
}

float CNumberEdit::readText() {
    for (char* c = text; *c != '\0'; ++c)
        if (*c == ',') *c = '.';
    float x = 0.f;
    if (std::sscanf(text, "%f", &x) != 1) x = 0.f;
    return x;
}

bool CNumberEdit::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CNumberEdit") == 0) || CTextEdit::isTypeOf(name);
}
