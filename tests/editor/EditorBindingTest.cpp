// Views and parameters kept in step: host changes to the views, user changes to the effect,
// polling, track offsets, hiding, look-ups and the text conversions.

#include "tests/editor/EditorTestHost.h"

#include "platform/os/Win32Compat.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CParamDisplay.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"
#include "tests/support/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace editortest;
using testsupport::MessageBoxCapture;

namespace {

std::string knob(const std::string& name, int x, const std::string& parameterName, const std::string& extra = "") {
    return "<knob name=\"" + name + "\" size=\"" + std::to_string(x) + ",0,64,64\" background=\"strip\"" +
        (parameterName.empty() ? std::string() : " parameter=\"" + parameterName + "\"") + " " + extra + "/>\n";
}

// Fixture for an effect whose editor is built from a description string. A test calls open() first
// and then drives one direction: setParameter() for the host side, userSets() for the user side.
// Results are read from the views, the table, the recorded host calls and plugin->setCalls. The
// effect deletes the editor, so the raw pointer is dead after plugin.reset().
class BoundEditor : public testing::Test {
protected:
    // count is the number of parameter slots, and a parameter with three tracks takes three of
    // them; automated is how many, from index 0, are sent through the host. A failing ASSERT ends
    // only this function, so the calling test would run on.
    void open(const std::string& parameters, const std::string& controls, int count, int automated) {
        plugin = std::make_unique<TestPlugIn>(count, automated);
        editor = new TestEditor(plugin.get(), &plugin->table(), nullptr);
        editor->setVstParameters(automated);
        ASSERT_EQ(editor->build(description(parameters, controls), kAllFlags), 0);
        ASSERT_TRUE(editor->open(nullptr));
        clearHostCalls();
        plugin->setCalls.clear();
    }
    void TearDown() override {
        // The frame is closed while the editor still exists, because resetting the plugin deletes
        // it. The checks cover tests that closed the window themselves and an open() that stopped
        // early.
        if (editor != nullptr && editor->getFrame() != nullptr) editor->close();
        plugin.reset();
        clearHostCalls();
    }
    // The index is that of the control record, not the tag. The result is null while the window is
    // closed and for a record that made no view.
    VSTGUI::CControl* view(int index) const { return editor->getControl(index); }
    COpcodesBasis& table() { return plugin->table(); }
    // A user change: the view takes the value and reports it.
    void userSets(int index, float value) {
        view(index)->setValue(value);
        editor->valueChanged(view(index));
    }
    std::vector<float> automated(int index) const {
        std::vector<float> values;
        for (const HostCall& call : hostCalls(audioMasterAutomate)) {
            if (call.index == index) values.push_back(call.opt);
        }
        return values;
    }

    MessageBoxCapture boxes;
    std::unique_ptr<TestPlugIn> plugin;
    TestEditor* editor = nullptr;
};

// The numbers are minimum, maximum, step and default. The default 0 lies in the middle of Pitch
// and Fine, so both start at 0.5 normalised, while Switch starts at 0.0. Pitch has 24 steps, Fine
// 100.
const std::string kPitchAndFine =
    parameter("Pitch", -12, 12, 1, 0) + parameter("Fine", -50, 50, 1, 0) + parameter("Switch", 0, 1, 1, 0);

}  // namespace

TEST_F(BoundEditor, HostChangesReachEveryViewOfTheParameterAndNoOther) {
    open(kPitchAndFine,
         knob("A", 0, "Pitch") + knob("B", 64, "Pitch") +
             "<display name=\"D\" size=\"0,70,80,18\" parameter=\"Pitch\"/>\n" + knob("C", 128, "Fine"),
         3, 3);
    // With the flags cleared first, a dirty view further down must come from the host change.
    for (int i = 0; i < 4; ++i) view(i)->setDirty(false);
    plugin->setParameter(0, 0.75f);
    EXPECT_FLOAT_EQ(view(0)->getValue(), 0.75f);
    EXPECT_FLOAT_EQ(view(1)->getValue(), 0.75f);
    // -12 + 0.75 * 24 = 6 on the range of Pitch.
    EXPECT_FLOAT_EQ(view(2)->getValue(), 6.0f) << "a display shows the plain value";
    EXPECT_FLOAT_EQ(view(3)->getValue(), 0.5f);
    EXPECT_TRUE(view(0)->isDirty());
    EXPECT_TRUE(view(2)->isDirty());
    EXPECT_FALSE(view(3)->isDirty());

    // The effect snaps to the steps before it passes the value on.
    plugin->setParameter(0, 0.74f);
    // 0.74 * 24 = 17.76, which rounds to step 18, so the view shows 0.75 and not 0.74.
    EXPECT_FLOAT_EQ(view(0)->getValue(), 18.0f / 24.0f);

    // Closed: the call finds no views and touches nothing.
    editor->close();
    plugin->setParameter(0, 0.25f);
    editor->setParameter(0, 0.25f);
    EXPECT_EQ(view(0), nullptr);
}

TEST_F(BoundEditor, UserChangesGoToTheEffectNormalised) {
    open(kPitchAndFine,
         knob("A", 0, "Pitch") + "<display name=\"D\" size=\"0,70,80,18\" parameter=\"Fine\"/>\n" + knob("N", 64, ""),
         3, 3);
    userSets(0, 0.25f);
    EXPECT_EQ(automated(0), std::vector<float>{0.25f}) << "24 steps: the host hears the new value only";
    EXPECT_FLOAT_EQ(table().getValue(0), -6.0f);

    userSets(1, 25.0f);  // a plain view reports the plain value
    // (25 + 50) / 100 = 0.75: the display holds a plain value, and the editor normalises it before
    // the host hears it.
    EXPECT_EQ(automated(1), std::vector<float>{0.75f});
    EXPECT_FLOAT_EQ(table().getValue(1), 25.0f);

    // No parameter, no tag, a tag beyond the records, no control: nothing reaches the effect.
    clearHostCalls();
    plugin->setCalls.clear();
    userSets(2, 0.9f);
    VSTGUI::CParamDisplay stray(VSTGUI::CRect(0, 0, 10, 10));
    for (long tag : {-1L, 3L, 100L}) {
        stray.setTag(tag);
        editor->valueChanged(&stray);
    }
    editor->valueChanged(nullptr);
    EXPECT_TRUE(hostCalls().empty());
    EXPECT_TRUE(plugin->setCalls.empty());
}

TEST_F(BoundEditor, FewerThanFiveStepsInformTheHostOfTheOldValueFirst) {
    open(parameter("Pitch", -12, 12, 1, 0) + parameter("Switch", 0, 1, 1, 0) + parameter("Mix", 0, 1, 0, 0.5f) +
             parameter("Mode", 0, 4, 1, 0) + parameter("Five", 0, 5, 1, 0),
         knob("P", 0, "Pitch") + knob("S", 64, "Switch") + knob("M", 128, "Mix") + knob("O", 192, "Mode") +
             knob("F", 256, "Five"),
         5, 5);
    struct Case {
        int index;
        float value;
        std::vector<float> messages;
    };
    const Case cases[] = {
        {0, 0.75f, {0.75f}},      // 24 steps
        {1, 1.0f, {0.0f, 1.0f}},  // a switch: old, then new
        {2, 0.8f, {0.5f, 0.8f}},  // continuous
        {3, 0.5f, {0.0f, 0.5f}},  // 4 steps
        {4, 0.6f, {0.6f}},        // 5 steps
    };
    for (const Case& c : cases) {
        clearHostCalls();
        userSets(c.index, c.value);
        EXPECT_EQ(automated(c.index), c.messages) << "parameter " << c.index;
    }
}

// With four slots and three automated ones, index 3 is the first that bypasses the host and goes
// straight to the effect, which notes it in setCalls.
TEST_F(BoundEditor, ParametersBeyondTheAutomatedOnesAreSetWithoutTheHost) {
    open(kPitchAndFine + parameter("Extra", 0, 10, 1, 0), knob("A", 0, "Pitch") + knob("X", 64, "Extra"), 4, 3);
    userSets(1, 0.3f);
    EXPECT_TRUE(hostCalls(audioMasterAutomate).empty());
    ASSERT_EQ(plugin->setCalls.size(), 1u);
    EXPECT_EQ(plugin->setCalls[0].first, 3);
    EXPECT_FLOAT_EQ(plugin->setCalls[0].second, 0.3f) << "still a normalised value";
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(BoundEditor, AnEditorThatNeverSetItsAutomatedCountWarnsAfterSending) {
    open(kPitchAndFine, knob("A", 0, "Pitch"), 3, 3);
    // open() has set the count to 3; putting it back to 0 recreates an editor that never set it.
    editor->setVstParameters(0);
    userSets(0, 0.5f);
    ASSERT_EQ(plugin->setCalls.size(), 1u) << "the value has gone to the effect";
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "m_nVstParameters not set. \n Please set m_nVstParameters = kNumControlsVST in Editor\n or call 20 ;)");
    EXPECT_EQ(boxes.boxes()[0].caption, "Warning!");
    EXPECT_EQ(boxes.boxes()[0].flags, static_cast<unsigned int>(MB_TOPMOST | MB_ICONERROR));
}

// Three knobs share one parameter through their group, and a member's position in the group is the
// plain value it stands for. Member 1 therefore sends 1 / 2 = 0.5 on the range 0 to 2. The value
// that comes back then sets the matching member to 1 and the others to 0.
TEST_F(BoundEditor, RadioGroupMembersSendTheirIndexAndFollowTheEcho) {
    open(parameter("Mode", 0, 2, 1, 0),
         knob("M0", 0, "Mode", "group=\"G\"") + knob("M1", 64, "Mode", "group=\"G\"") +
             knob("M2", 128, "Mode", "group=\"G\""),
         1, 1);
    EXPECT_FLOAT_EQ(view(0)->getValue(), 1.0f) << "plain 0 selects the first member";
    EXPECT_FLOAT_EQ(view(1)->getValue(), 0.0f);

    userSets(1, 0.3f);  // the control's own value does not count
    EXPECT_EQ(automated(0).back(), 0.5f) << "plain value 1, normalised";
    EXPECT_FLOAT_EQ(table().getValue(0), 1.0f);
    EXPECT_FLOAT_EQ(view(0)->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(view(1)->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(view(2)->getValue(), 0.0f);

    // The table is written directly, because the effect would snap the value to a whole step.
    // Plain 0.5 on the range 0 to 2 is 0.25 normalised, so table and argument agree.
    table().setValue(0, 0.5f);  // between the members: none is selected
    editor->setParameter(0, 0.25f);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(view(i)->getValue(), 0.0f) << i;
}

TEST_F(BoundEditor, PollingRefreshesMetersOfParametersThatAreNotHostAutomated) {
    const std::string meter = "handle=\"strip\" background=\"strip2\" size=\"0,80,10,100\"";
    open(parameter("Level", 0, 1, 0, 0, "automatable") + parameter("Meter", 0, 1, 0, 0, "controlable"),
         "<MeterLED name=\"L\" parameter=\"Level\" " + meter + "/>\n<MeterLED name=\"M\" parameter=\"Meter\" " + meter +
             "/>\n",
         2, 2);
    ASSERT_TRUE(editor->getControlRecords()[0].m_bPolled);
    ASSERT_FALSE(editor->getControlRecords()[0].m_bNormalized);
    // Writing to the table raises the changed flag but leaves the views alone; they catch up by
    // polling or through setParameter().
    table().setValue(0, 0.7f);
    table().setValue(1, 0.6f);
    editor->idle();
    EXPECT_FLOAT_EQ(view(0)->getValue(), 0.0f) << "style automatable is not polled";
    EXPECT_TRUE(table().isChanged(0)) << "and its flag stays for the audio side";
    EXPECT_FLOAT_EQ(view(1)->getValue(), 0.6f);
    EXPECT_FALSE(table().isChanged(1)) << "polling takes the flag";
    EXPECT_TRUE(table().m_bEditorPolled.load());

    // An unchanged value is not written again.
    view(1)->setValue(0.1f);
    // The 0.1 went into the view alone. The table still holds 0.6 with its flag taken, so this
    // pass finds nothing to copy.
    editor->idle();
    EXPECT_FLOAT_EQ(view(1)->getValue(), 0.1f);

    // Both still follow the host.
    plugin->setParameter(0, 0.4f);
    EXPECT_FLOAT_EQ(view(0)->getValue(), 0.4f);
}

// Gain has three tracks and fills slots 0 to 2, which moves Mix to slot 3. A control of a
// multi-track parameter works on its first slot plus the offset, for display and for user changes
// alike; other controls ignore the offset.
TEST_F(BoundEditor, ATrackOffsetMovesControlsOfMultiTrackParametersOnly) {
    open(parameter("Gain", 0, 1, 0, 0, "automatable", "nTracks=\"3\"") + parameter("Mix", 0, 1, 0, 0),
         knob("G", 0, "Gain") + knob("X", 64, "Mix"), 4, 4);
    ASSERT_GT(table().getNumTracks(0), 0);
    // These writes leave the views stale, so a new value in a view afterwards proves that
    // setTrackOffset() refreshed it.
    table().setValue(2, 0.8f);
    table().setValue(3, 0.3f);
    editor->setTrackOffset(2);
    EXPECT_EQ(editor->getTrackOffset(), 2);
    EXPECT_FLOAT_EQ(view(0)->getValue(), 0.8f) << "shows track 2";
    EXPECT_FLOAT_EQ(view(1)->getValue(), 0.0f) << "no tracks: not refreshed";

    editor->setParameter(0, 0.1f);
    EXPECT_FLOAT_EQ(view(0)->getValue(), 0.8f) << "track 0 is not shown";
    editor->setParameter(2, 0.2f);
    EXPECT_FLOAT_EQ(view(0)->getValue(), 0.2f);

    clearHostCalls();
    userSets(0, 0.9f);
    userSets(1, 0.6f);
    EXPECT_FLOAT_EQ(automated(2).back(), 0.9f);
    EXPECT_FLOAT_EQ(automated(3).back(), 0.6f);
    EXPECT_TRUE(automated(0).empty());
}

TEST_F(BoundEditor, EditGesturesReachTheHostForTheBoundParameter) {
    // Tags and parameters differ: the display has tag 0, the knobs tags 1 and 2.
    open(kPitchAndFine,
         "<display name=\"D\" size=\"0,70,80,18\" parameter=\"Pitch\"/>\n" + knob("S", 0, "Switch") + knob("N", 64, ""),
         3, 3);
    VSTGUI::CFrame* frame = editor->getFrame();
    // This is the centre of knob S, with tag 1 and parameter 2. The host must be given the
    // parameter, so index 1 would be wrong.
    VSTGUI::CPoint where(32, 32);
    frame->onMouseDown(where, VSTGUI::kLButton);
    frame->onMouseUp(where, 0);
    const auto begins = hostCalls(audioMasterBeginEdit);
    const auto ends = hostCalls(audioMasterEndEdit);
    ASSERT_EQ(begins.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(begins[0].index, 2);
    EXPECT_EQ(ends[0].index, 2);

    clearHostCalls();
    VSTGUI::CPoint unbound(96, 32);
    frame->onMouseDown(unbound, VSTGUI::kLButton);
    frame->onMouseUp(unbound, 0);
    EXPECT_TRUE(hostCalls(audioMasterBeginEdit).empty()) << "a control without parameter edits nothing";
    EXPECT_TRUE(hostCalls(audioMasterEndEdit).empty());

    // The explicit forms look the parameter up by tag, for tags below the automated count.
    clearHostCalls();
    EXPECT_EQ(editor->getControlParameter(0), 0);
    EXPECT_EQ(editor->getControlParameter(1), 2);
    EXPECT_EQ(editor->getControlParameter(2), -1);
    EXPECT_EQ(editor->getControlParameter(-1), -1);
    EXPECT_GE(editor->beginEditControl(1), 0);
    EXPECT_GE(editor->endEditControl(1), 0);
    // A negative result means that nothing was sent: tag 2 has no parameter, and tag 7 lies above
    // the automated count. The counts below therefore stay at one.
    EXPECT_LT(editor->beginEditControl(2), 0);
    EXPECT_LT(editor->endEditControl(7), 0);
    ASSERT_EQ(hostCalls(audioMasterBeginEdit).size(), 1u);
    EXPECT_EQ(hostCalls(audioMasterBeginEdit)[0].index, 2);
    EXPECT_EQ(hostCalls(audioMasterEndEdit).size(), 1u);
}

TEST_F(BoundEditor, TheAutomatedCountBoundsTheTagLookUp) {
    open(kPitchAndFine + parameter("Extra", 0, 1, 0, 0),
         knob("A", 0, "Pitch") + knob("B", 64, "Fine") + knob("C", 128, "Switch") + knob("D", 192, "Extra"), 4, 3);
    EXPECT_EQ(editor->getControlParameter(2), 2);
    EXPECT_EQ(editor->getControlParameter(3), -1) << "tag 3 has a parameter, but lies at the automated count";
}

// User and Gizmo each take a record but make no view, so the knob after them has index 2 although
// it is the only control. User is passed over silently, while the unknown element name Gizmo
// raises one message box.
TEST_F(BoundEditor, RecordsWithoutViewsLeaveTheOtherViewsBound) {
    open(kPitchAndFine,
         "<User name=\"U\" size=\"0,0,10,10\"/>\n<Gizmo name=\"G\" size=\"0,0,10,10\"/>\n" + knob("A", 0, "Pitch"), 3,
         3);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "No standard control found");
    EXPECT_EQ(boxes.boxes()[0].caption, "Gizmo");
    EXPECT_EQ(editor->getNumControlRecords(), 3);
    EXPECT_EQ(editor->getNumControls(), 1);
    EXPECT_EQ(view(0), nullptr);
    EXPECT_EQ(view(1), nullptr);
    ASSERT_NE(view(2), nullptr);

    plugin->setParameter(0, 1.0f);
    EXPECT_FLOAT_EQ(view(2)->getValue(), 1.0f);
    userSets(2, 0.25f);
    EXPECT_FLOAT_EQ(table().getValue(0), -6.0f);
    editor->hideControl(2);
    EXPECT_FALSE(editor->getFrame()->isChild(view(2)));
    // Closed while hidden: the view still goes with the frame.
}

TEST_F(BoundEditor, HiddenViewsStayBoundAndComeBackWhenShown) {
    open(kPitchAndFine, knob("A", 0, "Pitch") + knob("B", 64, "Fine"), 3, 3);
    VSTGUI::CFrame* frame = editor->getFrame();
    editor->hideControl(0);
    editor->hideControl(0);
    EXPECT_FALSE(frame->isChild(view(0)));
    EXPECT_TRUE(frame->isChild(view(1)));
    plugin->setParameter(0, 0.25f);
    EXPECT_FLOAT_EQ(view(0)->getValue(), 0.25f) << "still kept up to date";

    // Cleared so that the dirty flag seen below comes from showing the view again.
    view(0)->setDirty(false);
    editor->showControl(0);
    editor->showControl(0);
    EXPECT_TRUE(frame->isChild(view(0)));
    EXPECT_TRUE(view(0)->isDirty());
    // Still two: the second showControl() did not add the view again.
    EXPECT_EQ(frame->getNbViews(), 2);
    for (int index : {-1, 2, 100}) {
        editor->hideControl(index);
        editor->showControl(index);
    }
    EXPECT_EQ(frame->getNbViews(), 2);

    // New records while a view is hidden: the frame gets it back and deletes it with the rest.
    editor->hideControl(1);
    editor->build(description(kPitchAndFine, knob("A", 0, "Pitch")), CEditorBasis::kLoadControls);
    EXPECT_EQ(editor->getNumControlRecords(), 1);
    EXPECT_EQ(frame->getNbViews(), 1);
}

TEST_F(BoundEditor, NamesFindTheFirstRecordInAnyLetterCase) {
    open(kPitchAndFine, knob("Alpha", 0, "Pitch") + knob("Beta", 64, "Fine"), 3, 3);
    EXPECT_EQ(editor->getControlTagByName("alpha"), 0);
    EXPECT_EQ(editor->getControlTagByName("BETA"), 1);
    EXPECT_EQ(editor->getControlTagByName("Bet"), -1);
    EXPECT_EQ(editor->getControlTagByName(nullptr), -1);

    editor->close();
    // Tags start at 10 so that a returned tag cannot pass for an index. Twin and twin differ in
    // case only, and the earlier record wins: 10, not 12.
    ControlRecord records[3];
    const char* names[] = {"Twin", "Other", "twin"};
    for (int i = 0; i < 3; ++i) {
        std::strcpy(records[i].m_szName, names[i]);
        records[i].m_nTag = 10 + i;
    }
    editor->setControlRecords(records, 3);
    EXPECT_EQ(editor->getControlTagByName("TWIN"), 10);
    EXPECT_EQ(editor->getControlTagByName("other"), 11);
}

TEST_F(BoundEditor, ValuesAndTextsConvertThroughTheControlsEditor) {
    open(kPitchAndFine, "<display name=\"D\" size=\"0,70,80,18\" parameter=\"Pitch\"/>\n", 3, 3);
    struct Case {
        float value;
        const char* text;
    };
    // One decimal, rounded to the nearest: 0.04 becomes 0.0 and -0.06 becomes -0.1.
    const Case cases[] = {{0.5f, "0.5"}, {-3.0f, "-3.0"}, {12.0f, "12.0"}, {0.04f, "0.0"}, {-0.06f, "-0.1"}};
    for (const Case& c : cases) {
        char text[CEditorBasis::kControlTextSize] = "untouched";
        editor->formatControlValue(c.value, text, 0);
        EXPECT_STREQ(text, c.text);
        std::strcpy(text, "untouched");
        // This free function is given no editor; it reaches one through the frame that holds the
        // view. That is why a control outside any frame, further down, leaves the text alone.
        controlValueToString(c.value, text, view(0));
        EXPECT_STREQ(text, c.text) << "through the view's frame";
    }
    char text[CEditorBasis::kControlTextSize];
    char input[] = "typed 1,5";
    controlEditToString(input, text, view(0));
    EXPECT_STREQ(text, "typed 1,5");
    editor->convertEditText("", text, 0);
    EXPECT_STREQ(text, "");

    // A control outside any frame, or none: the text stays as it is.
    VSTGUI::CParamDisplay loose(VSTGUI::CRect(0, 0, 10, 10));
    std::strcpy(text, "untouched");
    controlValueToString(1.0f, text, &loose);
    controlValueToString(1.0f, text, nullptr);
    controlEditToString(input, text, &loose);
    EXPECT_STREQ(text, "untouched");
}

TEST_F(BoundEditor, HostUpdatesAllocateNothingAndTakeNoLock) {
    open(kPitchAndFine,
         knob("A", 0, "Pitch") + "<display name=\"D\" size=\"0,70,80,18\" parameter=\"Pitch\"/>\n" +
             "<edit name=\"E\" size=\"0,90,80,18\" parameter=\"Fine\"/>\n",
         3, 3);
    // Counting starts once the window is open, since building the views may allocate and lock;
    // only the loop is measured.
    testsupport::AllocationCounter allocations;
    testsupport::LockCounter locks;
    // The index goes round Pitch with two views, Fine with one and Switch with none.
    for (int i = 0; i < 100; ++i) {
        editor->setParameter(i % 3, static_cast<float>(i) / 100.0f);
    }
    EXPECT_EQ(allocations.count(), 0u);
    EXPECT_EQ(locks.count(), 0u);
}

TEST_F(BoundEditor, HostUpdatesFromAnotherThreadNeverMeetDeletedViews) {
    // No deleted view is ever reached (AddressSanitizer's to see), and what the two threads
    // share, the views' values and dirty flags, is shared without a data race
    // (ThreadSanitizer's to see).
    open(kPitchAndFine, knob("A", 0, "Pitch") + "<edit name=\"E\" size=\"0,90,80,18\" parameter=\"Fine\"/>\n", 3, 3);
    std::atomic<bool> stop(false);
    // Lets the main thread wait for the first update, so that closing does not begin before the
    // two threads overlap.
    std::atomic<int> calls(0);
    std::thread audio([&] {
        int i = 0;
        while (!stop.load()) {
            editor->setParameter(i % 2, static_cast<float>(i % 10) / 10.0f);
            ++i;
            calls.fetch_add(1);
        }
    });
    while (calls.load() == 0) std::this_thread::yield();
    // Each round removes views in two ways while updates keep coming: by closing the window, and
    // by rebuilding the records in the open one.
    for (int round = 0; round < 30; ++round) {
        editor->close();
        // EXPECT rather than ASSERT: leaving the test here would destroy a thread that is still
        // joinable, which terminates the program.
        EXPECT_TRUE(editor->open(nullptr));
        editor->build(description(kPitchAndFine, knob("A", 0, "Pitch")), CEditorBasis::kLoadControls);
    }
    // The thread uses this test's locals and the editor, so it must be joined before they go.
    stop.store(true);
    audio.join();
}
