// Turning control records into views: the factory and the placing of the views.

#include "editor/CEditorBasis.h"

#include "controls/CAboutBox.h"
#include "controls/CLogKnob.h"
#include "controls/CNumberEdit.h"
#include "controls/CVuMeterPH.h"
#include "editor/BitmapExtent.h"
#include "editor/TextCompare.h"
#include "editor/ToolTipText.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Win32Compat.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CKnob.h"
#include "platform/vstgui/CParamDisplay.h"
#include "platform/vstgui/CSlider.h"
#include "platform/vstgui/CTextEdit.h"
#include "platform/vstgui/CTooltipSupport.h"
#include "platform/vstgui/CViewContainer.h"
#include "platform/vstgui/CVuMeter.h"
#include "shell/COpcodesBasis.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using VSTGUI::CBitmap;
using VSTGUI::CColor;
using VSTGUI::CControl;
using VSTGUI::CPoint;
using VSTGUI::CRect;

namespace {

constexpr unsigned int kErrorBox = MB_TOPMOST | MB_ICONERROR;
constexpr int kTooltipDelay = 500;
// Marks text controls whose record asks for the system's back colour; no kit class reads it.
constexpr long kSystemColorBackStyle = 0x8000;

float logBase(const ControlRecord& record) { return record.m_fBase <= 0.0f ? 2.0f : record.m_fBase; }

long textStyle(const ControlRecord& record) {
    return equalsIgnoreCase(record.m_szBgColor, "SystemColorBack") ? kSystemColorBackStyle : 0;
}

}  // namespace

CColor& parseColor(CColor& out, const char* text, CColor fallback) {
    out = fallback;
    if (text == nullptr || text[0] == '\0') return out;
    // Components that the text does not give keep the fallback's.
    int c[4] = {fallback.red, fallback.green, fallback.blue, fallback.alpha};
    std::sscanf(text, "%d,%d,%d,%d", &c[0], &c[1], &c[2], &c[3]);
    out.red = static_cast<unsigned char>(c[0] & 0xFF);
    out.green = static_cast<unsigned char>(c[1] & 0xFF);
    out.blue = static_cast<unsigned char>(c[2] & 0xFF);
    out.alpha = static_cast<unsigned char>(c[3] & 0xFF);
    return out;
}

bool CEditorBasis::toolTipText(const ControlRecord& record, char* out) const {
    out[0] = '\0';
    if (!record.m_bHasToolTip) return false;
    const ParameterRecord* first = m_pParameters != nullptr ? m_pParameters->getRecord(0) : nullptr;
    const bool utf8 = first != nullptr && first->m_bUTF8;
    return makeToolTipText(record.m_szToolTip, utf8, out, kToolTipSize);
}

bool CEditorBasis::createControls() {
    if (frame == nullptr) return false;
    withdrawViews();
    // Whatever the frame held went with its removeAll or its end.
    if (m_ppControls != nullptr) std::fill_n(m_ppControls, m_nControlRecords, nullptr);
    std::fill_n(m_pContainers, kMaxContainers, nullptr);

    CBitmap* templateBackground = m_bitmapTable.getBitmap(m_nBackgroundId);
    frame->setBackground(templateBackground);
    if (templateBackground != nullptr) frame->setSize(templateBackground->getWidth(), templateBackground->getHeight());

    int notBuilt = 0;
    for (int i = 0; i < m_nControlRecords; ++i) {
        const ControlRecord& record = m_pControlRecords[i];
        if (record.m_nTag != i) os::messageBox("iControlTag!=i", record.m_szName, kErrorBox);
        CBitmap* background = record.m_nBackground == -1 ? nullptr : m_bitmapTable.getBitmap(record.m_nBackground);
        CBitmap* handle = record.m_nHandle == -1 ? nullptr : m_bitmapTable.getBitmap(record.m_nHandle);
        if (m_pParameters != nullptr) m_pParameters->setControl(record.m_nParameter, i);

        const bool handled = createControl(record.m_nX, record.m_nY, record.m_nWidth, record.m_nHeight, i,
                                           record.m_nParameter, background, handle);
        CControl* view = m_ppControls[i];
        if (!handled || view == nullptr) {
            ++notBuilt;
            continue;
        }
        VSTGUI::CViewContainer* container = getContainer(record.m_nContainer);
        // A view whose container was never built goes into the frame.
        if (container != nullptr)
            container->addView(view);
        else
            frame->addView(view);

        char toolTip[kToolTipSize];
        if (toolTipText(record, toolTip)) {
            view->setAttribute(VSTGUI::kCViewTooltipAttribute, static_cast<long>(std::strlen(toolTip) + 1), toolTip);
        }
    }
    m_nControls = m_nControlRecords - notBuilt;
    m_bViewsBuilt.store(true);

    // It registers itself with the frame and goes with it; a rebuild keeps the one there is.
    if (frame->getMouseObserver() == nullptr) new VSTGUI::CTooltipSupport(frame, kTooltipDelay);

    if (m_pParameters != nullptr) {
        for (int j = 0; j < m_pParameters->m_nCount; ++j) setParameter(j, m_pParameters->getNormalized(j));
    }
    return true;
}

bool CEditorBasis::createControl(int x, int y, int width, int height, int index, int parameter, CBitmap* background,
                                 CBitmap* handle) {
    if (index < 0 || index >= m_nControlRecords) return false;
    ControlRecord& record = m_pControlRecords[index];
    CControl*& view = m_ppControls[index];
    view = nullptr;

    if (height == -1) {
        if (background != nullptr)
            height = static_cast<int>(background->getHeight());
        else if (handle != nullptr)
            height = static_cast<int>(handle->getHeight());
    }
    if (width == -1) {
        if (background != nullptr)
            width = static_cast<int>(background->getWidth());
        else if (handle != nullptr)
            width = static_cast<int>(handle->getWidth());
    }
    if (width == -1 && height == -1) os::messageBox("BackgroundBitmap Invalid", record.m_szName, kErrorBox);

    const CRect r(x, y, x + width, y + height);
    const CRect r1(x, y, x + width - 1, y + height - 1);
    const CPoint o0(0, 0);
    const CPoint oxy(x, y);
    CBitmap* templateBackground = m_bitmapTable.getBitmap(m_nBackgroundId);
    const bool borrowsTemplate = background != nullptr && background == templateBackground;
    const bool hasParameter = parameter >= 0;
    const float defaultValue = hasParameter && m_pParameters != nullptr ? m_pParameters->getDefaultNormalized(parameter) : 0.0f;
    const char* type = record.m_szType;
    auto is = [type](const char* name) { return equalsIgnoreCase(type, name); };
    // The text views' font and colours, and their place in a borrowed template background.
    auto dressText = [&](VSTGUI::CParamDisplay* text) {
        CColor colour;
        text->setFont(VSTGUI::kNormalFontVerySmall);
        text->setFontColor(parseColor(colour, record.m_szFgColor, m_defaultFontColor));
        text->setBackColor(parseColor(colour, record.m_szBgColor, m_defaultBackColor));
        if (borrowsTemplate) text->setBackOffset(oxy);
    };

    if (is("dial") || is("knob") || is("knob_log")) {
        const bool logarithmic = is("knob_log");
        VSTGUI::CKnob* knob;
        if (background != nullptr) {
            knob = logarithmic ? new CLogKnob(r, this, index, background, handle, o0, logBase(record))
                               : new VSTGUI::CKnob(r, this, index, background, handle, o0);
            knob->setTransparency(m_bTransparent);
        } else {
            knob = logarithmic ? new CLogKnob(r, this, index, templateBackground, handle, oxy, logBase(record))
                               : new VSTGUI::CKnob(r, this, index, templateBackground, handle, oxy);
        }
        if (hasParameter) knob->setDefaultValue(defaultValue);
        view = knob;
        record.m_bNormalized = true;
    } else if (is("WinButton") || is("WinKickButton") || is("WinCheckBox") || is("WinRadioButton")) {
        const int buttonType = is("WinButton") ? 0 : is("WinCheckBox") ? 1 : is("WinRadioButton") ? 2 : 3;
        char toolTip[kToolTipSize];
        toolTipText(record, toolTip);
        view = createNativeButton(r, index, record, buttonType, toolTip);
        record.m_bNormalized = true;
    } else if (is("display")) {
        auto* display = new VSTGUI::CParamDisplay(r, background, textStyle(record));
        display->setTag(index);
        dressText(display);
        display->setStringConvert(controlValueToString, display);
        view = display;
        record.m_bNormalized = false;
    } else if (is("edit")) {
        auto* edit = new CNumberEdit(r1, this, index, nullptr, background, textStyle(record));
        dressText(edit);
        const ParameterRecord* bound = hasParameter && m_pParameters != nullptr ? m_pParameters->getRecord(parameter) : nullptr;
        if (bound != nullptr) {
            edit->setMin(bound->m_fMin);
            edit->setMax(bound->m_fMax);
            edit->setDefaultValue(defaultValue);
            // A continuous parameter has no step: the field keeps its own step sizes.
            const float steps = m_pParameters->getSteps(parameter);
            if (steps > 0.0f) edit->setStepSizes(1.0f / steps, 0.1f / steps);
        }
        edit->setStringConvertEx(controlValueToString, edit);
        view = edit;
        record.m_bNormalized = true;
    } else if (is("textEdit")) {
        auto* edit = new VSTGUI::CTextEdit(r1, this, index, nullptr, background, textStyle(record));
        dressText(edit);
        edit->setTextEditConvert(controlEditToString, edit);
        view = edit;
    } else if (is("HorizontalSlider") || is("HSlider") || is("VerticalSlider") || is("VSlider")) {
        const bool horizontal = is("HorizontalSlider") || is("HSlider");
        CBitmap* back = background != nullptr ? background : templateBackground;
        const CPoint offset = background != nullptr ? o0 : oxy;
        VSTGUI::CSlider* slider;
        if (horizontal) {
            const long style = equalsIgnoreCase(record.m_szStyle, "right") ? VSTGUI::kRight : VSTGUI::kLeft;
            slider = new VSTGUI::CHorizontalSlider(r, this, index, x, x + width - static_cast<long>(widthOf(handle)), handle,
                                                   back, offset, style);
        } else {
            const long style = equalsIgnoreCase(record.m_szStyle, "top") ? VSTGUI::kTop : VSTGUI::kBottom;
            slider = new VSTGUI::CVerticalSlider(r, this, index, y, y + height - static_cast<long>(heightOf(handle)), handle,
                                                 back, offset, style);
        }
        slider->setTransparency(m_bTransparent);
        slider->setDrawTransparentHandle(m_bTransparent);
        if (hasParameter) slider->setDefaultValue(defaultValue);
        view = slider;
        record.m_bNormalized = true;
    } else if (is("AboutBox")) {
        CBitmap* bitmap = background != nullptr ? background : handle;
        if (bitmap == nullptr) os::messageBox("AboutBox has no Bitmap", "Assertion", kErrorBox);
        const CRect area(0, 0, widthOf(templateBackground), heightOf(templateBackground));
        view = new CAboutBox(r, this, -1, bitmap, area, o0);
    } else if (is("MeterLED")) {
        if (background == nullptr) os::messageBox("MeterLED has no BackgroundBitmap", "Assertion", kErrorBox);
        if (handle == nullptr) os::messageBox("MeterLED has no HandleBitmap", "Assertion", kErrorBox);
        const bool horizontal = equalsIgnoreCase(record.m_szStyle, "horizontal");
        const long style = horizontal ? VSTGUI::kHorizontal : VSTGUI::kVertical;
        // The LEDs are the unlit bitmap's pixels along the meter; without it the lit one's.
        const CBitmap* measured = background != nullptr ? background : handle;
        long leds = static_cast<long>(horizontal ? widthOf(measured) : heightOf(measured));
        if (leds < 1) leds = 1;
        CControl* meter;
        if (m_bUseMeterPH)
            meter = new CVuMeterPH(r, handle, background, leds, style);
        else
            meter = new VSTGUI::CVuMeter(r, handle, background, leds, style);
        meter->setTransparency(m_bTransparent);
        view = meter;
        record.m_bPolled = true;
        record.m_bNormalized = false;
    } else if (is("AnimKnob")) {
        addAnimKnob(view, r, index, background, o0, false);
        if (hasParameter && view != nullptr) view->setDefaultValue(defaultValue);
    } else if (is("AnimKnob_Log")) {
        auto* knob = new CAnimLogKnob(r, this, index, frameCount(background, height), height, background, o0,
                                      logBase(record));
        if (hasParameter) knob->setDefaultValue(defaultValue);
        knob->setTransparency(m_bTransparent);
        view = knob;
    } else if (is("User")) {
        return false;
    } else if (is("Container")) {
        // Numbers outside the table name no container: nothing is built.
        const int number = record.m_nContainer;
        if (number >= 0 && number < kMaxContainers && frame != nullptr) {
            auto* container = new VSTGUI::CViewContainer(r, frame, background);
            // Shown in the frame, which also owns it; later records fill it.
            frame->addView(container);
            m_pContainers[number] = container;
        }
        return true;
    } else {
        os::messageBox("No standard control found", record.m_szType, kErrorBox);
        return false;
    }

    if (view != nullptr && equalsIgnoreCase(record.m_szStyle, "noMouse")) view->setMouseEnabled(false);
    return true;
}
