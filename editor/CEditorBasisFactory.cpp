// The control factory: createControls and createControl turn the description's control
// records into placed views, each made by the builder of its type (ControlBuilders.cpp).

#include "editor/CEditorBasis.h"

#include "editor/ControlBuilders.h"
#include "editor/DescriptionNames.h"
#include "editor/TextCompare.h"
#include "editor/ToolTipText.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Win32Compat.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CTooltipSupport.h"
#include "platform/vstgui/CViewContainer.h"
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
// Milliseconds the mouse rests on a view before its tooltip shows.
constexpr int kTooltipDelay = 500;
// A record's bitmap id when it names none.
constexpr int kNoBitmap = -1;

}  // namespace

// Reads up to four numbers separated by commas. "255,128" sets red and green and leaves blue and
// alpha as in the fallback; a null or empty text gives the fallback whole.
CColor& parseColor(CColor& out, const char* text, CColor fallback) {
    out = fallback;
    if (text == nullptr || text[0] == '\0') return out;
    // Components that the text does not give keep the fallback's.
    int c[4] = {fallback.red, fallback.green, fallback.blue, fallback.alpha};
    // Scanning stops at the first part that does not fit, and the numbers behind it keep their
    // preset values, so the count returned is not needed.
    std::sscanf(text, "%d,%d,%d,%d", &c[0], &c[1], &c[2], &c[3]);
    // Values beyond a byte wrap round and are not clamped: 300 becomes 44.
    out.red = static_cast<unsigned char>(c[0] & 0xFF);
    out.green = static_cast<unsigned char>(c[1] & 0xFF);
    out.blue = static_cast<unsigned char>(c[2] & 0xFF);
    out.alpha = static_cast<unsigned char>(c[3] & 0xFF);
    return out;
}

// out must have room for kToolTipSize characters; it is emptied first, so it holds a valid string
// even when the result is false. The UTF-8 flag of the first parameter record is applied to the
// tooltips of all controls.
bool CEditorBasis::toolTipText(const ControlRecord& record, char* out) const {
    out[0] = '\0';
    if (!record.m_bHasToolTip) return false;
    const ParameterRecord* first = m_pParameters != nullptr ? m_pParameters->getRecord(0) : nullptr;
    const bool utf8 = first != nullptr && first->m_bUTF8;
    return makeToolTipText(record.m_szToolTip, utf8, out, kToolTipSize);
}

// Can be called again for a rebuild: it withdraws the old views, builds one view per record, opens
// them to setParameter and then fills in the current values. Without a frame it returns false and
// changes nothing.
bool CEditorBasis::createControls() {
    if (frame == nullptr) return false;
    // Has to come before the pointers are cleared, because a setParameter call may still be
    // walking through them.
    withdrawViews();
    // Whatever the frame held went with its removeAll or its end.
    if (m_ppControls != nullptr) std::fill_n(m_ppControls, m_nControlRecords, nullptr);
    std::fill_n(m_pContainers, kMaxContainers, nullptr);

    CBitmap* templateBackground = m_bitmapTable.getBitmap(m_nBackgroundId);
    frame->setBackground(templateBackground);
    if (templateBackground != nullptr) frame->setSize(templateBackground->getWidth(), templateBackground->getHeight());

    auto bitmapOf = [this](int id) { return id == kNoBitmap ? nullptr : m_bitmapTable.getBitmap(id); };
    int notBuilt = 0;
    for (int tag = 0; tag < m_nControlRecords; ++tag) {
        const ControlRecord& record = m_pControlRecords[tag];
        // A record's tag should equal its index, since valueChanged and beginEdit index the
        // records by tag. A mismatch is reported, and building goes on with the index.
        if (record.m_nTag != tag) os::messageBox("iControlTag!=i", record.m_szName, kErrorBox);
        CBitmap* background = bitmapOf(record.m_nBackground);
        CBitmap* handle = bitmapOf(record.m_nHandle);
        if (m_pParameters != nullptr) m_pParameters->setControl(record.m_nParameter, tag);

        const bool handled = createControl(record.m_nX, record.m_nY, record.m_nWidth, record.m_nHeight, tag,
                                           record.m_nParameter, background, handle);
        CControl* view = m_ppControls[tag];
        // Both tests are needed: a builder can report success without leaving a view. Such a
        // record counts as not built, and its slot stays null.
        if (!handled || view == nullptr) {
            ++notBuilt;
            continue;
        }
        // The containers were cleared above, so a container's record has to come before the
        // records that name it.
        VSTGUI::CViewContainer* container = getContainer(record.m_nContainer);
        // A view whose container was never built goes into the frame.
        if (container != nullptr)
            container->addView(view);
        else
            frame->addView(view);

        char toolTip[kToolTipSize];
        if (toolTipText(record, toolTip)) {
            // The length includes the closing zero, so "Gain" is stored as 5 bytes and can be read
            // back as a string.
            view->setAttribute(VSTGUI::kCViewTooltipAttribute, static_cast<long>(std::strlen(toolTip) + 1), toolTip);
        }
    }
    m_nControls = m_nControlRecords - notBuilt;
    // Set only now that the slots are filled, and before the loop below, because setParameter
    // passes over the views until this is true.
    m_bViewsBuilt.store(true);

    // It registers itself with the frame and goes with it; a rebuild keeps the one there is.
    if (frame->getMouseObserver() == nullptr) new VSTGUI::CTooltipSupport(frame, kTooltipDelay);

    if (m_pParameters != nullptr) {
        for (int parameter = 0; parameter < m_pParameters->m_nCount; ++parameter)
            setParameter(parameter, m_pParameters->getNormalized(parameter));
    }
    return true;
}

bool CEditorBasis::createControl(int x, int y, int width, int height, int index, int parameter, CBitmap* background,
                                 CBitmap* handle) {
    if (index < 0 || index >= m_nControlRecords) return false;
    ControlRecord& record = m_pControlRecords[index];
    CControl*& view = m_ppControls[index];
    view = nullptr;

    // A size of -1 is the bitmap's: the background's, else the handle's.
    const CBitmap* measured = background != nullptr ? background : handle;
    if (height == -1 && measured != nullptr) height = static_cast<int>(measured->getHeight());
    if (width == -1 && measured != nullptr) width = static_cast<int>(measured->getWidth());
    if (width == -1 && height == -1) os::messageBox("BackgroundBitmap Invalid", record.m_szName, kErrorBox);

    const ControlBuilders::ControlType* type = ControlBuilders::find(record.m_szType);
    if (type == nullptr) {
        os::messageBox("No standard control found", record.m_szType, kErrorBox);
        return false;
    }
    CBitmap* templateBackground = m_bitmapTable.getBitmap(m_nBackgroundId);
    const bool hasParameter = parameter >= 0;
    const int right = edgeAfter(x, width);
    const int bottom = edgeAfter(y, height);
    const ControlBuilders::Site site{
        *this,
        record,
        view,
        index,
        parameter,
        background,
        handle,
        templateBackground,
        x,
        y,
        width,
        height,
        right,
        bottom,
        CRect(x, y, right, bottom),
        CRect(x, y, edgeAfter(right, -1), edgeAfter(bottom, -1)),
        CPoint(x, y),
        background != nullptr && background == templateBackground,
        hasParameter,
        hasParameter && m_pParameters != nullptr ? m_pParameters->getDefaultNormalized(parameter) : 0.0f,
    };
    if (!type->build(site, type->variant)) return false;

    if (view != nullptr && equalsIgnoreCase(record.m_szStyle, description::kValueStyleNoMouse))
        view->setMouseEnabled(false);
    return true;
}
