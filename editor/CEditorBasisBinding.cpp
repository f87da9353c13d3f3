// Keeping views and parameters in step: host to views, views to the effect, polling.

#include "editor/CEditorBasis.h"

#include "editor/TextCompare.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Win32Compat.h"
#include "platform/vst2/AudioEffectX.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"
#include "shell/COpcodesBasis.h"

#include <cstdio>

// Both directions use this index: setParameter matches views by it and valueChanged sends to the
// host by it, so the two must keep sharing this method. The track offset is added just for a
// parameter that has tracks. With an offset of 3, a record on parameter 10 stands for 13 if it has
// tracks and stays 10 otherwise; an unbound record gives -1.
int CEditorBasis::effectiveParameter(const ControlRecord& record) const {
    const int p = record.m_nParameter;
    if (p < 0) return -1;
    if (m_pParameters != nullptr && m_pParameters->getNumTracks(p) > 0) return p + m_nTrackOffset.load();
    return p;
}

// Shows a normalized value in the views and does not write it to the parameter table. The loop
// runs through all records, because several views may be bound to one parameter, as the buttons of
// a group are.
void CEditorBasis::setParameter(long index, float value) {
    // Announced before the test, so that withdrawViews either sees this call or this call
    // sees the views withdrawn.
    m_nViewWriters.fetch_add(1);
    COpcodesBasis* table = m_pParameters;
    if (m_bViewsBuilt.load() && table != nullptr) {
        const int parameter = static_cast<int>(index);
        for (int j = 0; j < m_nControlRecords; ++j) {
            VSTGUI::CControl* view = m_ppControls[j];
            const ControlRecord& record = m_pControlRecords[j];
            if (view == nullptr || effectiveParameter(record) != parameter) continue;
            // A group button takes its state from the table and not from the value passed in, so
            // the table must already hold the new value. If the table holds 2, the button with
            // group index 2 gets 1.0 and the others of the group get 0.0.
            if (record.m_nGroupIndex >= 0)
                view->setValue(table->getValue(parameter) == static_cast<float>(record.m_nGroupIndex) ? 1.0f : 0.0f);
            else if (!record.m_bNormalized)
                view->setValue(table->normalizedToPlain(parameter, value));
            else
                view->setValue(value);
            view->setDirty(true);
        }
    }
    // Must stay behind the last use of a view, since the count tells withdrawViews that a call may
    // still be working on them.
    m_nViewWriters.fetch_sub(1);
}

void CEditorBasis::valueChanged(VSTGUI::CControl* control) {
    if (control == nullptr || effect == nullptr) return;
    const long tag = control->getTag();
    float v = control->getValue();
    if (tag < 0 || tag >= m_nControlRecords) return;
    const ControlRecord& record = m_pControlRecords[tag];
    const int p = effectiveParameter(record);
    if (p < 0) return;
    if (record.m_nGroupIndex >= 0)
        v = m_pParameters != nullptr ? m_pParameters->plainToNormalized(p, static_cast<float>(record.m_nGroupIndex))
                                     : 0.0f;
    else if (!record.m_bNormalized && m_pParameters != nullptr)
        v = m_pParameters->plainToNormalized(p, v);

    if (p < m_nVstParameters) {
        // The host records the value the plug-in holds, never a position between steps;
        // a step the parameter already holds is no change to record, but the view goes back
        // to the held value.
        v = heldValue(p, v);
        if (m_pParameters != nullptr && v == m_pParameters->getNormalized(p))
            setParameter(p, v);
        else
            effect->setParameterAutomated(p, v);
    } else {
        effect->setParameter(p, v);
    }
    if (m_nVstParameters == 0) {
        os::messageBox(
            "m_nVstParameters not set. \n Please set m_nVstParameters = kNumControlsVST in Editor\n or call 20 ;)",
            "Warning!", MB_TOPMOST | MB_ICONERROR);
    }
}

// Brings changed table values into the views that ask for polling, then runs the base class's idle
// while the poll depth is still raised. It needs a parameter table.
void CEditorBasis::pollControls() {
    COpcodesBasis* table = m_pParameters;
    ++table->m_nEditorPollDepth;
    for (int j = 0; j < m_nControlRecords; ++j) {
        const ControlRecord& record = m_pControlRecords[j];
        VSTGUI::CControl* view = m_ppControls[j];
        const int p = record.m_nParameter;
        // The test for a negative index has to come before isChanged, so that an unbound record
        // never asks the table.
        if (!record.m_bPolled || view == nullptr || p < 0 || !table->isChanged(p)) continue;
        // A view with plain values is updated just when the parameter has a nonzero style; with
        // style 0 the change is not taken here.
        if (record.m_bNormalized)
            view->setValue(table->takeNormalized(p));
        else if (table->getStyle(p) != 0)
            view->setValue(table->takeValue(p));
    }
    AEffGUIEditor::idle();
    // Counts down only from above zero, so that a depth already at zero is not made negative.
    if (table->m_nEditorPollDepth.load() > 0) --table->m_nEditorPollDepth;
    table->m_bEditorPolled = true;
}

// The offset is stored before the loop because setParameter finds its views through
// effectiveParameter, which reads it. For a record on parameter 10 and an offset of 3, the value
// of 13 is fetched and sent to the view that now stands for 13. Parameters without tracks do not
// move and are skipped.
void CEditorBasis::setTrackOffset(int offset) {
    m_nTrackOffset.store(offset);
    if (m_pParameters == nullptr) return;
    for (int j = 0; j < m_nControlRecords; ++j) {
        const int p = m_pControlRecords[j].m_nParameter;
        if (m_ppControls[j] == nullptr || p < 0 || m_pParameters->getNumTracks(p) <= 0) continue;
        setParameter(p + offset, m_pParameters->getNormalized(p + offset));
    }
}

// Removing with false keeps the view's reference, so the pointer in the control table stays valid
// and showControl can add the view again. A second call finds no child of the frame and does
// nothing.
void CEditorBasis::hideControl(int index) {
    VSTGUI::CControl* view = getControl(index);
    if (view == nullptr || frame == nullptr || !frame->isChild(view)) return;
    frame->removeView(view, false);
}

void CEditorBasis::showControl(int index) {
    VSTGUI::CControl* view = getControl(index);
    // A view inside a container view is attached there and stays where it is.
    if (view == nullptr || frame == nullptr || frame->isChild(view) || view->isAttached()) return;
    // The reference that hideControl kept goes back to the frame.
    frame->addView(view);
    view->setDirty(true);
}

int CEditorBasis::getControlTagByName(const char* name) const {
    if (name == nullptr) return -1;
    for (int i = 0; i < m_nControlRecords; ++i) {
        if (equalsIgnoreCase(m_pControlRecords[i].m_szName, name)) return m_pControlRecords[i].m_nTag;
    }
    return -1;
}

int CEditorBasis::getControlParameter(int tag) {
    if (tag < 0 || tag >= m_nVstParameters || tag >= m_nControlRecords) return -1;
    return m_pControlRecords[tag].m_nParameter;
}

// Returns 1 when the effect accepts the edit, 0 when it refuses or is no AudioEffectX, and -1 when
// the tag leads to no parameter. It calls the effect directly and leaves the gesture depths alone.
int CEditorBasis::beginEditControl(int tag) {
    const int p = getControlParameter(tag);
    if (p < 0) return -1;
    auto* effectX = dynamic_cast<AudioEffectX*>(effect);
    return effectX != nullptr && effectX->beginEdit(p) ? 1 : 0;
}

int CEditorBasis::endEditControl(int tag) {
    const int p = getControlParameter(tag);
    if (p < 0) return -1;
    auto* effectX = dynamic_cast<AudioEffectX*>(effect);
    return effectX != nullptr && effectX->endEdit(p) ? 1 : 0;
}

// Goes to the plain value and back, so that any rounding in the table's conversion shows in the
// result. If the plain values were whole steps from 0 to 4, 0.30 would become 1 and come back as
// 0.25. Without a table the input is returned unclamped.
float CEditorBasis::heldValue(int parameter, float x) const {
    if (m_pParameters == nullptr) return x;
    x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    return m_pParameters->plainToNormalized(parameter, m_pParameters->normalizedToPlain(parameter, x));
}

// Nested begins are counted per parameter, and the host is told only on the step from 0 to 1. The
// depths are sized on first use, because they depend on m_nVstParameters.
void CEditorBasis::beginGesture(int parameter) {
    if (parameter < 0 || parameter >= m_nVstParameters) return;
    if (m_gestureDepth.size() < static_cast<std::size_t>(m_nVstParameters))
        m_gestureDepth.resize(static_cast<std::size_t>(m_nVstParameters), 0);
    // A Ctrl-click resets inside the press's own gesture: the host hears one gesture.
    if (m_gestureDepth[static_cast<std::size_t>(parameter)]++ == 0) AEffGUIEditor::beginEdit(parameter);
}

// The host hears the end when the depth returns to 0: after two begins the first end is silent and
// the second is passed on. An end without a begin is ignored.
void CEditorBasis::endGesture(int parameter) {
    if (parameter < 0 || static_cast<std::size_t>(parameter) >= m_gestureDepth.size()) return;
    int& depth = m_gestureDepth[static_cast<std::size_t>(parameter)];
    if (depth == 0) return;
    if (--depth == 0) AEffGUIEditor::endEdit(parameter);
}

// Closes each open gesture with a single endEdit, however deep it was nested. The depth is cleared
// before the call, so an endGesture that arrives later finds nothing to close.
void CEditorBasis::endOpenGestures() {
    for (std::size_t p = 0; p < m_gestureDepth.size(); ++p) {
        if (m_gestureDepth[p] == 0) continue;
        m_gestureDepth[p] = 0;
        AEffGUIEditor::endEdit(static_cast<long>(p));
    }
}

void CEditorBasis::beginEdit(long tag) {
    // The host hears of the parameter the control is bound to, not of the control's tag.
    if (tag < 0 || tag >= m_nControlRecords) return;
    beginGesture(effectiveParameter(m_pControlRecords[tag]));
}

void CEditorBasis::endEdit(long tag) {
    if (tag < 0 || tag >= m_nControlRecords) return;
    endGesture(effectiveParameter(m_pControlRecords[tag]));
}

void CEditorBasis::controlBeginEdit(VSTGUI::CControl* control) {
    // A control with a frame reaches beginEdit through it as well.
    if (control != nullptr && control->getFrame() == nullptr) beginEdit(control->getTag());
}

void CEditorBasis::controlEndEdit(VSTGUI::CControl* control) {
    if (control != nullptr && control->getFrame() == nullptr) endEdit(control->getTag());
}

// The length argument of snprintf is kControlTextSize, so the caller's buffer must hold at least
// that many characters. A value of 3.14159 gives "3.1".
void CEditorBasis::formatControlValue(float value, char* text, int) {
    std::snprintf(text, kControlTextSize, "%.1f", static_cast<double>(value));
}

void CEditorBasis::convertEditText(const char* input, char* text, int) {
    std::snprintf(text, kControlTextSize, "%s", input != nullptr ? input : "");
}

namespace {

// Gives null for a control outside a frame or in a frame with another kind of editor; the two
// callbacks below then leave the text as it was.
CEditorBasis* editorOf(VSTGUI::CControl* control) {
    if (control == nullptr || control->getFrame() == nullptr) return nullptr;
    return dynamic_cast<CEditorBasis*>(control->getFrame()->getEditor());
}

}  // namespace

void controlValueToString(float value, char* text, void* userData) {
    auto* control = static_cast<VSTGUI::CControl*>(userData);
    if (CEditorBasis* editor = editorOf(control))
        editor->formatControlValue(value, text, static_cast<int>(control->getTag()));
}

void controlEditToString(char* input, char* text, void* userData) {
    auto* control = static_cast<VSTGUI::CControl*>(userData);
    if (CEditorBasis* editor = editorOf(control))
        editor->convertEditText(input, text, static_cast<int>(control->getTag()));
}
