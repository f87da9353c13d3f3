// The product's editor: inside the real plug-in through the host's editor opcodes, its
// pitch and fine-tune texts, and the reset control.

#include "tests/editor/EditorTestHost.h"

#include "controls/CNumberEdit.h"
#include "controls/CVstWButton.h"
#include "editor/MXQuarvelEditor.h"
#include "platform/vstgui/CFrame.h"
#include "shell/MXQuarvelPlugIn.h"
#include "tests/support/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace editortest;
using testsupport::MessageBoxCapture;

namespace {

// Normalised host value of a plain pitch in semitones (-12..12).
float pitchValue(float semitones) { return (semitones + 12.0f) / 24.0f; }
// Normalised host value of a fine tune in cents (-50..50): -20 gives 0.3, 0 gives 0.5 and 25 gives
// 0.75.
float fineValue(float cents) { return (cents + 50.0f) / 100.0f; }

// Adds shortcuts for sending opcodes and for reading views by their names in the description. The
// views are made when the editor opens, so a test opens it before it looks one up.
class ProductInstance : public ProductFixture {
protected:
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
    }
    float valueOf(const char* name) const {
        VSTGUI::CControl* view = named(name);
        // The fallback lies far outside the normalised range 0..1, so a missing control fails a
        // comparison and cannot pass for a real value.
        return view != nullptr ? view->getValue() : -1000.0f;
    }
    std::string textOf(const char* name) const {
        auto* edit = dynamic_cast<CNumberEdit*>(named(name));
        // The cast also yields null when the named control is not a number field, and the
        // placeholder then shows up in the failed comparison.
        return edit != nullptr ? std::string(edit->getText()) : std::string("<no field>");
    }
    std::vector<HostCall> automation() const { return hostCalls(audioMasterAutomate); }

    // Constructed before the fixture's SetUp runs, so it is in place while the plug-in and its
    // editor are built.
    MessageBoxCapture boxes;
};

}  // namespace

TEST_F(ProductInstance, TheHostFindsAnEditorOfTheBackgroundsSizeWithTheDescriptionsParameters) {
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
    // The effect stores the address of a rectangle in this pointer, so the address of the pointer
    // is passed. The rectangle is not the test's to free.
    ERect* size = nullptr;
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &size), 1);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->right - size->left, 320);
    EXPECT_EQ(size->bottom - size->top, 250);

    // One byte beyond the longest name, zero-filled, leaves room for the terminator.
    char name[kVstMaxParamStrLen + 1] = {};
    dispatch(effGetParamName, 0, 0, name);
    EXPECT_STREQ(name, "Pitch");
    EXPECT_EQ(editor->getKnobMode(), VSTGUI::kLinearMode);
    EXPECT_EQ(editor->getControlParameter(2), 1) << "three automated parameters";
}

TEST_F(ProductInstance, OpenIdleAndCloseThroughTheEditorOpcodes) {
    // Set before the editor opens, so the field can read +7 only if opening takes over the current
    // parameter values. The host value is 19/24, about 0.79.
    effect->setParameter(effect, 0, pitchValue(7));
    ASSERT_EQ(dispatch(effEditOpen), 1);
    VSTGUI::CFrame* frame = editor->getFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getWidth(), 320);
    EXPECT_EQ(editor->getPitchTag(), 1);
    EXPECT_EQ(editor->getFineTuneTag(), 3);
    EXPECT_EQ(editor->getResetTag(), 5);
    EXPECT_EQ(textOf("DspPitch"), "+7 semi-t.");
    EXPECT_FLOAT_EQ(valueOf("KnobPitch"), pitchValue(7));
    dispatch(effEditIdle);
    dispatch(effEditClose);
    EXPECT_EQ(editor->getFrame(), nullptr);
    // An idle call between close and the next open has to cope with a missing frame.
    dispatch(effEditIdle);
    ASSERT_EQ(dispatch(effEditOpen), 1) << "and again";
    EXPECT_EQ(textOf("DspPitch"), "+7 semi-t.");
    // Closed by effClose with the window still open.
}

TEST_F(ProductInstance, PitchAndFineTuneShowWholeSemitonesAndCents) {
    ASSERT_EQ(dispatch(effEditOpen), 1);
    struct Case {
        float semitones, cents;
        const char* pitch;
        const char* fine;
    };
    const Case cases[] = {
        {12, 50, "+12 semi-t.", "+50 cents"},
        {0, 0, "+0 semi-t.", "+0 cents"},
        {-7, 25, "-7 semi-t.", "+25 cents"},
        {-12, -50, "-12 semi-t.", "-50 cents"},
    };
    for (const Case& c : cases) {
        effect->setParameter(effect, 0, pitchValue(c.semitones));
        effect->setParameter(effect, 1, fineValue(c.cents));
        EXPECT_EQ(textOf("DspPitch"), c.pitch);
        EXPECT_EQ(textOf("DspFineTune"), c.fine);
    }

    // The formats round to whole numbers; every other tag keeps the base's one decimal.
    char text[CEditorBasis::kControlTextSize];
    editor->formatControlValue(2.6f, text, editor->getPitchTag());
    EXPECT_STREQ(text, "+3 semi-t.");
    editor->formatControlValue(-0.4f, text, editor->getFineTuneTag());
    EXPECT_STREQ(text, "-0 cents");
    editor->formatControlValue(0.5f, text, 0);
    EXPECT_STREQ(text, "0.5");
}

TEST_F(ProductInstance, ATypedPitchReachesTheHostAsAutomation) {
    ASSERT_EQ(dispatch(effEditOpen), 1);
    auto* field = dynamic_cast<CNumberEdit*>(named("DspPitch"));
    ASSERT_NE(field, nullptr);
    // Cleared after opening, so the count below covers just the typed value.
    clearHostCalls();
    field->setText("-5 semi-t.");  // what the edit box leaves when it closes
    editor->valueChanged(field);
    // The text is read as -5 although the unit follows the number, and the host receives (-5 + 12)
    // / 24, about 0.29.
    ASSERT_EQ(automation().size(), 1u);
    EXPECT_EQ(automation()[0].index, 0);
    EXPECT_FLOAT_EQ(automation()[0].opt, pitchValue(-5));
    EXPECT_FLOAT_EQ(plugin->getParameters()->getValue(0), -5.0f);
    EXPECT_FLOAT_EQ(valueOf("KnobPitch"), pitchValue(-5)) << "the echo moves the knob";
    EXPECT_EQ(textOf("DspPitch"), "-5 semi-t.");
}

TEST_F(ProductInstance, TurningAKnobTellsTheHostWhichParameterIsEdited) {
    ASSERT_EQ(dispatch(effEditOpen), 1);
    VSTGUI::CFrame* frame = editor->getFrame();
    VSTGUI::CControl* knob = named("KnobFineTune");  // tag 2, parameter 1
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(frame, nullptr);
    clearHostCalls();
    VSTGUI::CPoint press(knob->getViewSize().left + 32, knob->getViewSize().top + 32);
    // Vertical coordinates grow downwards, so subtracting 50 drags the mouse up.
    VSTGUI::CPoint drag(press.h, press.v - 50);
    frame->onMouseDown(press, VSTGUI::kLButton);
    frame->onMouseMoved(drag, VSTGUI::kLButton);
    frame->onMouseUp(drag, 0);
    // One begin and one end must bracket the gesture, however many automation calls the movement
    // makes in between. They carry the parameter index 1, not the control's tag 2.
    ASSERT_EQ(hostCalls(audioMasterBeginEdit).size(), 1u);
    EXPECT_EQ(hostCalls(audioMasterBeginEdit)[0].index, 1);
    ASSERT_EQ(hostCalls(audioMasterEndEdit).size(), 1u);
    EXPECT_EQ(hostCalls(audioMasterEndEdit)[0].index, 1);
    ASSERT_FALSE(automation().empty());
    EXPECT_EQ(automation().back().index, 1);
    EXPECT_GT(plugin->getParameters()->getValue(1), 0.0f) << "a linear drag upwards raises the fine tune";
}

TEST_F(ProductInstance, EveryReportOfTheResetButtonResetsAllThreeParameters) {
    ASSERT_EQ(dispatch(effEditOpen), 1);
    COpcodesBasis* table = plugin->getParameters();
    VSTGUI::CControl* reset = named("ResetBut");
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->isTypeOf("CVstWButton"));
    EXPECT_EQ(toolTipOf(reset), "Pitch, fine tune and formants back to their defaults");
    // A kick button reports every click, flipping between 1 and 0: each report resets.
    for (float state : {1.0f, 0.0f}) {
        // The three parameters are moved off their defaults anew for both states, so the second
        // report is tested as strictly as the first. The defaults are 0, 0 and 1.
        effect->setParameter(effect, 0, pitchValue(5));
        effect->setParameter(effect, 1, fineValue(-20));
        effect->setParameter(effect, 2, 0.0f);
        // The calls are cleared after the setup above, so the list holds what the reset alone
        // reports.
        clearHostCalls();
        reset->setValue(state);
        editor->valueChanged(reset);
        EXPECT_FLOAT_EQ(table->getValue(0), 0.0f);
        EXPECT_FLOAT_EQ(table->getValue(1), 0.0f);
        EXPECT_FLOAT_EQ(table->getValue(2), 1.0f);
        // Pitch and fine tune have many steps, the formant switch one: old and new value.
        const std::vector<std::pair<int, float>> expected = {{0, 0.5f}, {1, 0.5f}, {2, 0.0f}, {2, 1.0f}};
        ASSERT_EQ(automation().size(), expected.size()) << "state " << state;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(automation()[i].index, expected[i].first);
            EXPECT_FLOAT_EQ(automation()[i].opt, expected[i].second);
        }
        EXPECT_EQ(textOf("DspPitch"), "+0 semi-t.") << "the echo updates the views";
        EXPECT_FLOAT_EQ(valueOf("FormantSwitch"), 1.0f);
    }
}

TEST_F(ProductInstance, TheFormantSwitchFollowsAndSetsItsParameter) {
    ASSERT_EQ(dispatch(effEditOpen), 1);
    VSTGUI::CControl* formants = named("FormantSwitch");
    ASSERT_NE(formants, nullptr);
    EXPECT_TRUE(formants->isTypeOf("CVstWButton"));
    // The first half goes from parameter to view, and the second half goes back from view to
    // parameter through valueChanged.
    effect->setParameter(effect, 2, 0.0f);
    EXPECT_FLOAT_EQ(formants->getValue(), 0.0f);
    clearHostCalls();
    formants->setValue(1.0f);  // a click on the check box
    editor->valueChanged(formants);
    ASSERT_EQ(automation().size(), 2u) << "a switch: old value, then new";
    EXPECT_FLOAT_EQ(automation()[0].opt, 0.0f);
    EXPECT_FLOAT_EQ(automation()[1].opt, 1.0f);
    EXPECT_FLOAT_EQ(plugin->getParameters()->getValue(2), 1.0f);
}

TEST_F(ProductInstance, WhileTheAboutScreenIsShownNothingBeneathShowsOrActs) {
    ASSERT_EQ(dispatch(effEditOpen), 1);
    VSTGUI::CFrame* frame = editor->getFrame();
    auto* formants = dynamic_cast<CVstWButton*>(named("FormantSwitch"));
    auto* reset = dynamic_cast<CVstWButton*>(named("ResetBut"));
    ASSERT_NE(formants, nullptr);
    ASSERT_NE(reset, nullptr);
    auto click = [frame](VSTGUI::CPoint where) {
        frame->onMouseDown(where, VSTGUI::kLButton);
        frame->onMouseUp(where, 0);
    };
    const VSTGUI::CPoint onAbout(20, 15);
    const VSTGUI::CPoint onFormants(30, 200);
    // One click opens the about screen, which then shows as the frame's modal view.
    click(onAbout);
    ASSERT_NE(frame->getModalView(), nullptr) << "the about screen is up";
    for (CVstWButton* button : {formants, reset}) {
        EXPECT_FALSE(button->isVisible());
        EXPECT_FALSE(button->looksShown());
    }
    // Pitch gets a value other than its default so that a reset would be noticed: it would turn 4
    // into 0.
    effect->setParameter(effect, 0, pitchValue(4));
    clearHostCalls();
    // Clicks the native buttons would report, and the mouse on the check box.
    frame->onWindowMessage(nullptr, nullptr, 0x0111, static_cast<VSTGUI::WPARAM>(formants->getTag()), 0);
    // The message identifies its button by the tag in the WPARAM argument. It is handed directly
    // to the frame and so does not depend on where the mouse is.
    frame->onWindowMessage(nullptr, nullptr, 0x0111, static_cast<VSTGUI::WPARAM>(reset->getTag()), 0);
    EXPECT_TRUE(automation().empty());
    EXPECT_FLOAT_EQ(plugin->getParameters()->getValue(0), 4.0f);
    click(onFormants);  // lands on the about screen and closes it
    EXPECT_EQ(frame->getModalView(), nullptr);
    // The click that closes the about screen is used up by it and must not also switch the check
    // box.
    EXPECT_TRUE(automation().empty());
    EXPECT_TRUE(formants->isVisible());
    EXPECT_TRUE(formants->looksShown());
    // The same message as before now has an effect, which shows that the earlier silence came from
    // the about screen and not from a malformed message.
    frame->onWindowMessage(nullptr, nullptr, 0x0111, static_cast<VSTGUI::WPARAM>(formants->getTag()), 0);
    EXPECT_FALSE(automation().empty()) << "the check box acts again";
}

TEST_F(ProductInstance, TheNativeButtonsAreInTheDescriptionsColours) {
    ASSERT_EQ(dispatch(effEditOpen), 1);
    const struct {
        const char* name;
        VSTGUI::CColor text;
        VSTGUI::CColor back;
    } cases[] = {
        {"FormantSwitch", VSTGUI::MakeCColor(200, 205, 212), VSTGUI::MakeCColor(34, 36, 42)},
        {"ResetBut", VSTGUI::MakeCColor(225, 230, 235), VSTGUI::MakeCColor(22, 24, 28)},
    };
    for (const auto& c : cases) {
        auto* button = dynamic_cast<CVstWButton*>(named(c.name));
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_TRUE(button->hasColors()) << c.name;
        EXPECT_EQ(button->getTextColor(), c.text) << c.name;
        EXPECT_EQ(button->getBackColor(), c.back) << c.name;
#ifndef _WIN32
        // The stand-in draws them: the button's own background, not a light-grey box.
        VSTGUI::CFrame* frame = editor->getFrame();
        frame->draw();
        const VSTGUI::CRect& r = button->getViewSize();
        const std::uint32_t pixel = frame->getBackBuffer()->getPixels()[(r.top + 2) * frame->getWidth() + r.right - 3];
        const std::uint32_t back = 0xFF000000u | (static_cast<std::uint32_t>(c.back.red) << 16) |
            (static_cast<std::uint32_t>(c.back.green) << 8) | c.back.blue;
        EXPECT_EQ(pixel & 0xFFFFFFu, back & 0xFFFFFFu) << c.name;
#endif
    }
}

TEST_F(ProductInstance, HostAutomationOnAnotherThreadWhileTheWindowOpensAndCloses) {
    // Automation played on the host's audio thread reaches the views while the window's
    // thread opens, idles and closes the editor: no deleted view is reached, and what the
    // threads share they share without a data race.
    std::atomic<bool> stop(false);
    // Counts finished calls, so that the window's thread can wait until automation is really
    // running.
    std::atomic<int> calls(0);
    std::thread automation([&] {
        for (int i = 0; !stop.load(); ++i) {
            // Cycles through the three parameters and through 25 values from 0 to 1. As 3 and 25
            // share no factor, 75 calls pair each parameter with each value; call 24, for example,
            // sets parameter 0 to 1.
            effect->setParameter(effect, i % 3, static_cast<float>(i % 25) / 24.0f);
            calls.fetch_add(1);
        }
    });
    while (calls.load() == 0) std::this_thread::yield();
    // The other thread has completed at least one call by now, so the first opening already
    // competes with automation.
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(dispatch(effEditOpen), 1);
        dispatch(effEditIdle);
        // Looks for the unit alone, since the other thread may change the number at any moment.
        EXPECT_NE(textOf("DspPitch").find("semi-t."), std::string::npos);
        dispatch(effEditClose);
    }
    stop.store(true);
    // The thread has to end before TearDown deletes the plug-in it calls.
    automation.join();
}

TEST(ProductEditor, OnlyTheAutomatedParametersAreReset) {
    MessageBoxCapture boxes;
    clearHostCalls();
    // Four parameters with three automated leave index 3 as the one that a reset must pass over.
    auto plugin = std::make_unique<TestPlugIn>(4, 3);
    const UIResourceDescriptor descriptor{2001, 2001, 2001, "ui.bin"};
    auto* editor = new TestProductEditor(plugin.get(), &plugin->table(), &descriptor);
    editor->initUserInterface();
    ASSERT_TRUE(editor->open(nullptr));
    // Both values are written straight into the table in plain units. Index 3 has to keep its 0.7
    // while index 0 returns from 3 to 0.
    plugin->table().setValue(3, 0.7f);
    plugin->table().setValue(0, 3.0f);
    editor->resetToDefaults();
    EXPECT_FLOAT_EQ(plugin->table().getValue(0), 0.0f);
    EXPECT_FLOAT_EQ(plugin->table().getValue(3), 0.7f);
    for (const HostCall& call : hostCalls(audioMasterAutomate)) EXPECT_LT(call.index, 3);
    editor->close();
}

TEST(ProductEditor, WithoutAResetControlTheAboutBoxResetsNothing) {
    MessageBoxCapture boxes;
    clearHostCalls();
    auto plugin = std::make_unique<TestPlugIn>(3, 3);
    // Without a descriptor the editor gets its controls from the text built below, which
    // deliberately has no reset control.
    auto* editor = new TestProductEditor(plugin.get(), &plugin->table(), nullptr);
    editor->build(description(parameter("Pitch", -12, 12, 1, 0),
                              "<AboutBox name=\"About\" size=\"0,0,40,20\" background=\"about\"/>\n"
                              "<edit name=\"dsppitch\" size=\"0,30,80,18\" parameter=\"Pitch\"/>\n"),
                  kAllFlags);
    ASSERT_TRUE(editor->open(nullptr));
    EXPECT_EQ(editor->getResetTag(), -1);
    // The about box takes position 0 and the field position 1, which gives tag 1. The description
    // spells the name in lower case on purpose.
    EXPECT_EQ(editor->getPitchTag(), 1) << "names match in any letter case";
    plugin->table().setValue(0, 4.0f);
    VSTGUI::CControl* about = editor->getControl(0);
    ASSERT_NE(about, nullptr);
    if (about == nullptr) return;
    // The about box has tag -1, the same number that stands for a missing reset control. Comparing
    // the two tags without first checking that a reset control exists would take a click on the
    // about box for a reset.
    EXPECT_EQ(about->getTag(), -1);
    editor->valueChanged(about);
    EXPECT_FLOAT_EQ(plugin->table().getValue(0), 4.0f);
    EXPECT_TRUE(hostCalls(audioMasterAutomate).empty());
    editor->close();
}

TEST(ProductEditor, SetParameterIsIgnoredUntilTheViewsExist) {
    MessageBoxCapture boxes;
    auto plugin = std::make_unique<TestPlugIn>(3, 3);
    const UIResourceDescriptor descriptor{2001, 2001, 2001, "ui.bin"};
    auto* editor = new TestProductEditor(plugin.get(), &plugin->table(), &descriptor);
    editor->initUserInterface();
    // The description is loaded at this point but the views are not made until open, so both calls
    // have no view to update, with a valid index as well as with one out of range.
    editor->setParameter(0, 1.0f);
    editor->setParameter(99, 1.0f);
    EXPECT_EQ(editor->getControl(0), nullptr);
    ASSERT_TRUE(editor->open(nullptr));
    editor->setParameter(0, 1.0f);
    // The first control follows parameter 0. Its value of 1 is also the reference for the next
    // call, which would show as 0 if index 99 reached this view.
    EXPECT_FLOAT_EQ(editor->getControl(0)->getValue(), 1.0f);
    editor->setParameter(99, 0.0f);  // no such parameter: nothing bound to it
    EXPECT_FLOAT_EQ(editor->getControl(0)->getValue(), 1.0f);
    editor->close();
}

TEST_F(ProductInstance, EachInstanceKeepsTheKnobModeItsHostSet) {
    EXPECT_EQ(dispatch(effSetEditKnobMode, 0, VSTGUI::kCircularMode), 1);
    EXPECT_EQ(editor->getKnobMode(), VSTGUI::kCircularMode);
    // A second instance starts with the product's linear knobs and leaves the first alone.
    auto* second = new MXQuarvelPlugIn(hostCallback, &createProductEditor);
    second->initInstance();
    auto* secondEditor = dynamic_cast<MXQuarvelEditor*>(second->getEditor());
    ASSERT_NE(secondEditor, nullptr);
    EXPECT_EQ(secondEditor->getKnobMode(), VSTGUI::kLinearMode);
    EXPECT_EQ(editor->getKnobMode(), VSTGUI::kCircularMode);
    AEffect* other = second->getAeffect();
    other->dispatcher(other, effSetEditKnobMode, 0, VSTGUI::kRelativCircularMode, nullptr, 0.0f);
    EXPECT_EQ(editor->getKnobMode(), VSTGUI::kCircularMode);
    other->dispatcher(other, effClose, 0, 0, nullptr, 0.0f);
}

namespace {

VstIntPtr VSTCALLBACK silentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

TEST(ProductInstances, EightCreatedAtOnceOnEightThreadsShareNothingOfTheirEditors) {
    // A host that scans or loads a project creates instances side by side. Each editor's
    // knob mode is its own (no data race under ThreadSanitizer), and each is linear.
    constexpr int kThreads = 8;
    std::atomic<int> waiting(kThreads);
    std::vector<long> modes(kThreads, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            auto* plugin = new MXQuarvelPlugIn(silentHost, &createProductEditor);
            plugin->initInstance();
            if (auto* own = dynamic_cast<MXQuarvelEditor*>(plugin->getEditor()))
                modes[static_cast<std::size_t>(t)] = own->getKnobMode();
            AEffect* effect = plugin->getAeffect();
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (long mode : modes) EXPECT_EQ(mode, VSTGUI::kLinearMode);
}
