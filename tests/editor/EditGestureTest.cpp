// The edit gestures the host records from the product's editor: every gesture on a
// parameter is one beginEdit, the values, one endEdit, whatever the control and however
// the gesture ends; and the value the host hears is the one the plug-in then holds.

#include "tests/editor/EditorTestHost.h"

#include "controls/CNumberEdit.h"
#include "editor/MXQuarvelEditor.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/NativeEditBox.h"
#include "shell/MXQuarvelPlugIn.h"
#include "tests/support/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace editortest;

namespace {

// Normalised host value of a pitch in semitones, the inverse of opt * 24 - 12: -12 gives 0, 0
// gives 0.5 and 5 gives 17 / 24, about 0.708.
float pitchValue(float semitones) { return (semitones + 12.0f) / 24.0f; }

class Gestures : public ProductFixture {
protected:
    void SetUp() override {
        ProductFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
        frame = editor->getFrame();
        ASSERT_NE(frame, nullptr);
        clearHostCalls();
    }

    // The centre of a view, in frame coordinates.
    VSTGUI::CPoint centreOf(const char* name) const {
        const VSTGUI::CControl* view = named(name);
        if (view == nullptr) {
            // ASSERT macros need a void function, so the failure is recorded here and a point
            // outside the frame is returned.
            ADD_FAILURE() << "no control " << name;
            return VSTGUI::CPoint(-1, -1);
        }
        const VSTGUI::CRect& r = view->getViewSize();
        return VSTGUI::CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void press(VSTGUI::CPoint where, long buttons = VSTGUI::kLButton) { frame->onMouseDown(where, buttons); }
    void move(VSTGUI::CPoint where, long buttons = VSTGUI::kLButton) { frame->onMouseMoved(where, buttons); }
    void release(VSTGUI::CPoint where) { frame->onMouseUp(where, 0); }
    // Presses without releasing: the press alone opens the native edit box. Gives null when the
    // named control is not a text edit or no box opened, so callers assert on the result.
    VSTGUI::NativeEditBox* openField(const char* name) {
        press(centreOf(name));
        auto* field = dynamic_cast<VSTGUI::CTextEdit*>(named(name));
        return field != nullptr ? field->getEditBox() : nullptr;
    }

    // What the host heard: "B<index>" for a beginEdit, "E<index>" for an endEdit and
    // "A<index>" for a value, in order.
    static std::string heard() {
        std::string out;
        for (const HostCall& call : hostCalls()) {
            const char* kind = call.opcode == audioMasterBeginEdit ? "B"
                : call.opcode == audioMasterEndEdit                ? "E"
                : call.opcode == audioMasterAutomate               ? "A"
                                                                   : nullptr;
            if (kind == nullptr) continue;
            if (!out.empty()) out += ' ';
            out += kind + std::to_string(call.index);
        }
        return out;
    }
    static int count(VstInt32 opcode) { return static_cast<int>(hostCalls(opcode).size()); }

    testsupport::MessageBoxCapture boxes;
    // Belongs to the open editor. A test that closes and reopens the window must fetch it again
    // before using press, move or release.
    VSTGUI::CFrame* frame = nullptr;
};

}  // namespace

TEST_F(Gestures, ADragIsOneGestureAndTheHostHearsOnlyHeldValues) {
    const VSTGUI::CPoint start = centreOf("KnobPitch");
    press(start);
    // Forty moves of one pixel upwards, far finer than the semitone steps the host may hear.
    for (int dy = 1; dy <= 40; ++dy) move(VSTGUI::CPoint(start.h, start.v - dy));
    release(VSTGUI::CPoint(start.h, start.v - 40));

    EXPECT_EQ(count(audioMasterBeginEdit), 1);
    EXPECT_EQ(count(audioMasterEndEdit), 1);
    const std::string order = heard();
    EXPECT_EQ(order.substr(0, 3), "B0 ");
    // With exactly one begin and one end counted above, finding them first and last proves that
    // every value lies between them.
    EXPECT_EQ(order.substr(order.size() - 3), " E0");
    // Without at least one value the loop below would check nothing and still pass.
    ASSERT_GT(count(audioMasterAutomate), 0);
    // Lies outside the normalised range of 0 to 1, so the first value heard can't count as a
    // repeat.
    float previous = -1.0f;
    for (const HostCall& call : hostCalls(audioMasterAutomate)) {
        EXPECT_EQ(call.index, 0);
        // A whole semitone every time, and each one once.
        const float semitones = call.opt * 24.0f - 12.0f;
        EXPECT_FLOAT_EQ(semitones, std::round(semitones)) << call.opt;
        EXPECT_NE(call.opt, previous);
        previous = call.opt;
    }
    // Compared exactly, not with a tolerance: the host must have been given the very float the
    // plug-in returns.
    EXPECT_EQ(previous, effect->getParameter(effect, 0)) << "the last value heard is the value held";
}

TEST_F(Gestures, ACtrlClickIsOneGestureWithTheDefault) {
    // Moves the pitch away from its default, so that the reset has something to change; the clear
    // that follows drops any calls this made.
    effect->setParameter(effect, 0, pitchValue(5));
    clearHostCalls();
    press(centreOf("KnobPitch"), VSTGUI::kLButton | VSTGUI::kControl);
    release(centreOf("KnobPitch"));
    EXPECT_EQ(heard(), "B0 A0 E0");
    EXPECT_FLOAT_EQ(hostCalls(audioMasterAutomate)[0].opt, pitchValue(0));
    EXPECT_FLOAT_EQ(plugin->getParameters()->getValue(0), 0.0f);
}

TEST_F(Gestures, AWheelStepIsOneGesture) {
    // A wheel step has no press or release around it, so this one call must produce the begin, the
    // value and the end.
    frame->onWheel(centreOf("KnobFineTune"), 1.0f, 0);
    EXPECT_EQ(heard(), "B1 A1 E1");
}

TEST_F(Gestures, ATypedValueReachesTheHostInsideItsGesture) {
    VSTGUI::NativeEditBox* box = openField("DspPitch");
    ASSERT_NE(box, nullptr);
    // The gesture begins when the field opens and stays open while the user types; the value and
    // the end come only with the commit.
    EXPECT_EQ(heard(), "B0");
    box->setText("-5");
    box->commit();
    EXPECT_EQ(heard(), "B0 A0 E0");
    // The host hears the normalised value, (-5 + 12) / 24 or about 0.292, while getValue on the
    // next line gives plain semitones.
    EXPECT_FLOAT_EQ(hostCalls(audioMasterAutomate)[0].opt, pitchValue(-5));
    EXPECT_FLOAT_EQ(plugin->getParameters()->getValue(0), -5.0f);
}

TEST_F(Gestures, TextWithNoNumberAndEscapeKeepTheValue) {
    // Set once, before the loop: each case must leave 3 semitones behind for the next one to find.
    effect->setParameter(effect, 0, pitchValue(3));
    const struct {
        const char* typed;
        bool escape;
    } cases[] = {{"abc", false}, {"", false}, {"  ", false}, {"nan", false}, {"-7", true}, {"abc", true}};
    for (const auto& c : cases) {
        clearHostCalls();
        VSTGUI::NativeEditBox* box = openField("DspPitch");
        ASSERT_NE(box, nullptr) << c.typed;
        box->setText(c.typed);
        if (c.escape)
            box->cancel();
        else
            box->commit();
        // The gesture is still closed, but with no value in it. "nan" must be refused like other
        // text although C's number parsing accepts it, and "-7" is a valid number that Escape
        // discards.
        EXPECT_EQ(heard(), "B0 E0") << c.typed << (c.escape ? " (Escape)" : "");
        EXPECT_FLOAT_EQ(plugin->getParameters()->getValue(0), 3.0f) << c.typed;
        auto* field = dynamic_cast<CNumberEdit*>(named("DspPitch"));
        ASSERT_NE(field, nullptr);
        EXPECT_STREQ(field->getText(), "+3 semi-t.") << "the field shows the value again";
    }
}

TEST_F(Gestures, TheCheckBoxAndResetAreGesturesOnTheirParameters) {
    VSTGUI::CControl* formants = named("FormantSwitch");
    ASSERT_NE(formants, nullptr);
    // The click a native button reports: BN_CLICKED with its tag as the control id.
    frame->onWindowMessage(nullptr, nullptr, 0x0111, static_cast<VSTGUI::WPARAM>(formants->getTag()), 0);
    // Index 2 is the parameter, not the tag; the switch is the fifth control, with tag 4.
    EXPECT_EQ(heard(), "B2 A2 A2 E2") << "a switch: the old value, then the new";

    effect->setParameter(effect, 0, pitchValue(5));
    // Gives -20 cents, so pitch and fine tune are both off their defaults when the reset is
    // clicked.
    effect->setParameter(effect, 1, 0.3f);
    clearHostCalls();
    VSTGUI::CControl* reset = named("ResetBut");
    ASSERT_NE(reset, nullptr);
    frame->onWindowMessage(nullptr, nullptr, 0x0111, static_cast<VSTGUI::WPARAM>(reset->getTag()), 0);
    // Reset runs one complete gesture per parameter, in index order, rather than one around all
    // three. The button has no parameter, so it adds no entry of its own.
    EXPECT_EQ(heard(), "B0 A0 E0 B1 A1 E1 B2 A2 A2 E2");
}

TEST_F(Gestures, ClosingTheWindowMidGestureEndsIt) {
    const struct {
        const char* name;
        bool type;
    } cases[] = {{"KnobPitch", false}, {"DspFineTune", true}};
    for (const auto& c : cases) {
        // Each case ends with the window closed, so the second one has to open it again. The clear
        // below then drops the calls made by opening.
        if (editor->getFrame() == nullptr) {
            ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
            frame = editor->getFrame();
        }
        clearHostCalls();
        const VSTGUI::CPoint start = centreOf(c.name);
        press(start);
        if (c.type) {
            auto* field = dynamic_cast<VSTGUI::CTextEdit*>(named(c.name));
            ASSERT_NE(field, nullptr);
            ASSERT_NE(field->getEditBox(), nullptr);
            // Typed but never committed, so the field is still in its gesture when the window
            // closes.
            field->getEditBox()->setText("12");
        } else {
            move(VSTGUI::CPoint(start.h, start.v - 30));
        }
        // No release, commit or cancel has been sent, so closing the editor is what has to end the
        // gesture.
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        EXPECT_EQ(count(audioMasterBeginEdit), 1) << c.name;
        EXPECT_EQ(count(audioMasterEndEdit), 1) << c.name;
        // Only the last entry is fixed, as the end must follow any values already sent.
        EXPECT_EQ(heard().substr(heard().size() - 3), c.type ? " E1" : " E0") << c.name << ": " << heard();
    }
}

TEST_F(Gestures, NestedBeginsReachTheHostOnce) {
    // Two begins of one control (as a press and the Ctrl reset inside it make) and their
    // two ends: one gesture. An end without a begin is nothing to the host.
    editor->beginEdit(0);
    // The argument is a control's tag, not a parameter index: tag 0 is KnobPitch, which is bound
    // to parameter 0.
    editor->beginEdit(0);
    editor->endEdit(0);
    // This end balances the first begin, so the host's single end belongs here; the one after it
    // has nothing left to close.
    editor->endEdit(0);
    editor->endEdit(0);
    editor->beginEdit(6);  // the about box: no parameter
    editor->endEdit(6);
    EXPECT_EQ(heard(), "B0 E0");
}
