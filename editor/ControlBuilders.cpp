// The control factory's type table: every control type name of the description with the
// builder of its view, which createControl (CEditorBasisFactory.cpp) calls.

#include "editor/ControlBuilders.h"

#include "controls/CAboutBox.h"
#include "controls/CLogKnob.h"
#include "controls/CNumberEdit.h"
#include "controls/CVstWButton.h"
#include "controls/CVuMeterPH.h"
#include "editor/BitmapExtent.h"
#include "editor/DescriptionNames.h"
#include "editor/TextCompare.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Win32Compat.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CKnob.h"
#include "platform/vstgui/CSlider.h"
#include "platform/vstgui/CTextEdit.h"
#include "platform/vstgui/CViewContainer.h"
#include "platform/vstgui/CVuMeter.h"
#include "shell/COpcodesBasis.h"

using VSTGUI::CBitmap;
using VSTGUI::CColor;
using VSTGUI::CControl;
using VSTGUI::CPoint;
using VSTGUI::CRect;
using namespace description;

namespace {

// MB_TOPMOST keeps the message from opening behind other windows.
constexpr unsigned int kErrorBox = MB_TOPMOST | MB_ICONERROR;
// Marks text controls whose record asks for the system's back colour; no kit class reads it.
constexpr long kSystemColorBackStyle = 0x8000;
// The base of a logarithmic knob whose record gives none (or one not above 0).
constexpr float kDefaultLogBase = 2.0f;
// A number field's fine step, as a share of the parameter's step.
constexpr float kFineStepShare = 0.1f;
// The about box stands for no parameter and no control record.
constexpr long kAboutBoxTag = -1;
// Where a view draws from its own bitmap.
const CPoint kNoOffset(0, 0);

// These values travel as the plain int variant of a kTypes row. The same 0 means linear to the
// knob builder and horizontal to the slider builder, so a row must take its value from its own
// builder's enum.
enum KnobScale { kLinearScale, kLogarithmicScale };
enum SliderAxis { kHorizontalAxis, kVerticalAxis };

float logBase(const ControlRecord& record) { return record.m_fBase <= 0.0f ? kDefaultLogBase : record.m_fBase; }

// A colour text other than the system word, an empty one included, gives style 0. The text itself
// still goes to parseColor in dressText.
long textStyle(const ControlRecord& record) {
    return equalsIgnoreCase(record.m_szBgColor, kValueSystemColorBack) ? kSystemColorBackStyle : 0;
}

}  // namespace

// One builder serves several names, and the last column tells it which kind to make. A new type
// needs a row here. The first matching row wins, so a second row with the same name would never be
// reached.
const CEditorBasis::ControlBuilders::ControlType CEditorBasis::ControlBuilders::kTypes[] = {
    {kTypeDial, &knob, kLinearScale},
    {kTypeKnob, &knob, kLinearScale},
    {kTypeLogKnob, &knob, kLogarithmicScale},
    {kTypeWinButton, &nativeButton, CVstWButton::kPushButton},
    {kTypeWinKickButton, &nativeButton, CVstWButton::kKickButton},
    {kTypeWinCheckBox, &nativeButton, CVstWButton::kCheckBox},
    {kTypeWinRadioButton, &nativeButton, CVstWButton::kRadioButton},
    {kTypeDisplay, &display, 0},
    {kTypeEdit, &numberEdit, 0},
    {kTypeTextEdit, &textEdit, 0},
    {kTypeHorizontalSlider, &slider, kHorizontalAxis},
    {kTypeHSlider, &slider, kHorizontalAxis},
    {kTypeVerticalSlider, &slider, kVerticalAxis},
    {kTypeVSlider, &slider, kVerticalAxis},
    {kTypeAboutBox, &aboutBox, 0},
    {kTypeMeterLED, &meter, 0},
    {kTypeAnimKnob, &animKnob, 0},
    {kTypeAnimLogKnob, &animLogKnob, 0},
    {kTypeUser, &userControl, 0},
    {kElementContainer, &container, 0},
};

// Whole names are compared, so "knob" does not catch "KNOB_LOG". A null or unknown type gives
// nullptr, which must be tested for before build is called.
const CEditorBasis::ControlBuilders::ControlType* CEditorBasis::ControlBuilders::find(const char* type) {
    for (const ControlType& candidate : kTypes) {
        if (equalsIgnoreCase(type, candidate.name)) return &candidate;
    }
    return nullptr;
}

// Shared by display, numberEdit and textEdit. The offset is set only for a borrowed template
// background, so that the view shows the part it covers; a bitmap of the view's own needs none.
void CEditorBasis::ControlBuilders::dressText(const Site& site, VSTGUI::CParamDisplay* text) {
    CColor colour;
    text->setFont(VSTGUI::kNormalFontVerySmall);
    text->setFontColor(parseColor(colour, site.record.m_szFgColor, site.editor.m_defaultFontColor));
    text->setBackColor(parseColor(colour, site.record.m_szBgColor, site.editor.m_defaultBackColor));
    if (site.borrowsTemplate) text->setBackOffset(site.placeInTemplate);
}

bool CEditorBasis::ControlBuilders::knob(const Site& site, int scale) {
    CEditorBasis& editor = site.editor;
    const bool logarithmic = scale == kLogarithmicScale;
    VSTGUI::CKnob* knob;
    if (site.background != nullptr) {
        knob = logarithmic
            ? new CLogKnob(site.area, &editor, site.tag, site.background, site.handle, kNoOffset, logBase(site.record))
            : new VSTGUI::CKnob(site.area, &editor, site.tag, site.background, site.handle, kNoOffset);
        knob->setTransparency(editor.m_bTransparent);
    } else {
        knob = logarithmic ? new CLogKnob(site.area, &editor, site.tag, site.templateBackground, site.handle,
                                          site.placeInTemplate, logBase(site.record))
                           : new VSTGUI::CKnob(site.area, &editor, site.tag, site.templateBackground, site.handle,
                                               site.placeInTemplate);
    }
    if (site.hasParameter) knob->setDefaultValue(site.defaultValue);
    site.view = knob;
    site.record.m_bNormalized = true;
    return true;
}

bool CEditorBasis::ControlBuilders::nativeButton(const Site& site, int buttonType) {
    char toolTip[kToolTipSize];
    // The text sits in a local buffer that ends with this call, so the button must not hold on to
    // the pointer.
    site.editor.toolTipText(site.record, toolTip);
    site.view = site.editor.createNativeButton(site.area, site.tag, site.record, buttonType, toolTip);
    site.record.m_bNormalized = true;
    return true;
}

bool CEditorBasis::ControlBuilders::display(const Site& site, int) {
    auto* display = new VSTGUI::CParamDisplay(site.area, site.background, textStyle(site.record));
    // The constructor is given no tag, unlike those of the knobs and edit fields, so the tag is
    // set here.
    display->setTag(site.tag);
    dressText(site, display);
    // The display is passed as the callback's user data, which lets the shared function tell which
    // control it is writing a text for.
    display->setStringConvert(controlValueToString, display);
    site.view = display;
    // Written even though it is the record's initial value, so that a true left in the record does
    // not survive.
    site.record.m_bNormalized = false;
    return true;
}

bool CEditorBasis::ControlBuilders::numberEdit(const Site& site, int) {
    CEditorBasis& editor = site.editor;
    auto* edit = new CNumberEdit(site.textArea, &editor, site.tag, nullptr, site.background, textStyle(site.record));
    dressText(site, edit);
    COpcodesBasis* table = editor.m_pParameters;
    // Stays null without a bound parameter, without a table, or when the table has no such record;
    // the field then keeps its own range, default and steps. The test below therefore also
    // guarantees a table for getSteps.
    const ParameterRecord* bound = site.hasParameter && table != nullptr ? table->getRecord(site.parameter) : nullptr;
    if (bound != nullptr) {
        edit->setMin(bound->m_fMin);
        edit->setMax(bound->m_fMax);
        edit->setDefaultValue(site.defaultValue);
        // A continuous parameter has no step: the field keeps its own step sizes.
        const float steps = table->getSteps(site.parameter);
        // The count of steps becomes a share of the full range: 100 steps give a step of 0.01 and
        // a fine step of 0.001.
        if (steps > 0.0f) edit->setStepSizes(1.0f / steps, kFineStepShare / steps);
    }
    edit->setStringConvertEx(controlValueToString, edit);
    site.view = edit;
    site.record.m_bNormalized = true;
    return true;
}

bool CEditorBasis::ControlBuilders::textEdit(const Site& site, int) {
    auto* edit =
        new VSTGUI::CTextEdit(site.textArea, &site.editor, site.tag, nullptr, site.background, textStyle(site.record));
    dressText(site, edit);
    edit->setTextEditConvert(controlEditToString, edit);
    site.view = edit;
    return true;
}

bool CEditorBasis::ControlBuilders::slider(const Site& site, int axis) {
    CEditorBasis& editor = site.editor;
    // Bitmap and offset are chosen by the same test and must stay paired: the control's own bitmap
    // starts at its corner, the template's at the control's place.
    CBitmap* back = site.background != nullptr ? site.background : site.templateBackground;
    const CPoint offset = site.background != nullptr ? kNoOffset : site.placeInTemplate;
    // The handle travels from the control's start to its end less the handle's own extent.
    VSTGUI::CSlider* slider;
    if (axis == kHorizontalAxis) {
        const long travelStart = site.x;
        // The positions are those of the handle's left edge. With x 10, width 100 and a handle 20
        // wide, right is 110 and the travel ends at 90, where the handle's far side meets 110. The
        // width is widened before it is negated, and edgeAfter stops the result at the int range.
        const long travelEnd = edgeAfter(site.right, -static_cast<long long>(widthOf(site.handle)));
        // Each axis knows one special word. Another style, "top" on a horizontal slider included,
        // leaves the zero at the left.
        const long style = equalsIgnoreCase(site.record.m_szStyle, kValueStyleRight) ? VSTGUI::kRight : VSTGUI::kLeft;
        slider = new VSTGUI::CHorizontalSlider(site.area, &editor, site.tag, travelStart, travelEnd, site.handle, back,
                                               offset, style);
    } else {
        const long travelStart = site.y;
        const long travelEnd = edgeAfter(site.bottom, -static_cast<long long>(heightOf(site.handle)));
        // As above with the axes exchanged: only "top" moves the zero from the bottom.
        const long style = equalsIgnoreCase(site.record.m_szStyle, kValueStyleTop) ? VSTGUI::kTop : VSTGUI::kBottom;
        slider = new VSTGUI::CVerticalSlider(site.area, &editor, site.tag, travelStart, travelEnd, site.handle, back,
                                             offset, style);
    }
    slider->setTransparency(editor.m_bTransparent);
    slider->setDrawTransparentHandle(editor.m_bTransparent);
    if (site.hasParameter) slider->setDefaultValue(site.defaultValue);
    site.view = slider;
    site.record.m_bNormalized = true;
    return true;
}

bool CEditorBasis::ControlBuilders::aboutBox(const Site& site, int) {
    // The control's own background is preferred, and the handle bitmap stands in for it.
    CBitmap* bitmap = site.background != nullptr ? site.background : site.handle;
    if (bitmap == nullptr) os::messageBox("AboutBox has no Bitmap", "Assertion", kErrorBox);
    // The splash covers the whole template.
    const CRect splashArea(0, 0, widthOf(site.templateBackground), heightOf(site.templateBackground));
    // Uses the fixed tag instead of site.tag, so a change it reports is not taken for that of the
    // record at this position.
    site.view = new CAboutBox(site.area, &site.editor, kAboutBoxTag, bitmap, splashArea, kNoOffset);
    return true;
}

bool CEditorBasis::ControlBuilders::meter(const Site& site, int) {
    if (site.background == nullptr) os::messageBox("MeterLED has no BackgroundBitmap", "Assertion", kErrorBox);
    if (site.handle == nullptr) os::messageBox("MeterLED has no HandleBitmap", "Assertion", kErrorBox);
    const bool horizontal = equalsIgnoreCase(site.record.m_szStyle, kValueStyleHorizontal);
    const long style = horizontal ? VSTGUI::kHorizontal : VSTGUI::kVertical;
    // The LEDs are the unlit bitmap's pixels along the meter; without it the lit one's.
    const CBitmap* measured = site.background != nullptr ? site.background : site.handle;
    long leds = static_cast<long>(horizontal ? widthOf(measured) : heightOf(measured));
    // A measured extent below 1 still gives the meter one LED.
    if (leds < 1) leds = 1;
    CControl* meter;
    // Both classes take the lit bitmap first and the unlit one second, which is the reverse of the
    // background and handle order of the knobs.
    if (site.editor.m_bUseMeterPH)
        meter = new CVuMeterPH(site.area, site.handle, site.background, leds, style);
    else
        meter = new VSTGUI::CVuMeter(site.area, site.handle, site.background, leds, style);
    meter->setTransparency(site.editor.m_bTransparent);
    site.view = meter;
    // No other builder here sets this flag.
    site.record.m_bPolled = true;
    site.record.m_bNormalized = false;
    return true;
}

bool CEditorBasis::ControlBuilders::animKnob(const Site& site, int) {
    site.editor.addAnimKnob(site.view, site.area, site.tag, site.background, kNoOffset, false);
    // addAnimKnob fills the view slot itself and may leave it null, hence the test. The type
    // counts as handled either way.
    if (site.hasParameter && site.view != nullptr) site.view->setDefaultValue(site.defaultValue);
    return true;
}

bool CEditorBasis::ControlBuilders::animLogKnob(const Site& site, int) {
    // The control's height goes both into the frame count and to the knob, so the two arguments
    // must stay the same value.
    auto* knob = new CAnimLogKnob(site.area, &site.editor, site.tag, frameCount(site.background, site.height),
                                  site.height, site.background, kNoOffset, logBase(site.record));
    if (site.hasParameter) knob->setDefaultValue(site.defaultValue);
    knob->setTransparency(site.editor.m_bTransparent);
    site.view = knob;
    return true;
}

// Answers false and leaves the view slot untouched, which tells this type apart from one that was
// handled without a view.
bool CEditorBasis::ControlBuilders::userControl(const Site&, int) { return false; }

bool CEditorBasis::ControlBuilders::container(const Site& site, int) {
    CEditorBasis& editor = site.editor;
    // Numbers outside the table name no container: nothing is built.
    const int number = site.record.m_nContainer;
    // The range test must come before the number is used as an index below. A record that names no
    // container holds -1 and fails it.
    if (number >= 0 && number < kMaxContainers && editor.frame != nullptr) {
        auto* container = new VSTGUI::CViewContainer(site.area, editor.frame, site.background);
        // Shown in the frame, which also owns it; later records fill it.
        editor.frame->addView(container);
        // A repeated number replaces the pointer, so later records go to the newer container while
        // the older one stays in the frame.
        editor.m_pContainers[number] = container;
    }
    // True even when nothing was built, since the type itself was recognised.
    return true;
}
