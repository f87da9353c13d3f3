#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/AudioEffect.h"
#include "shell/EditorInterfaces.h"
#include "tests/shell/ShellTestHost.h"

namespace {

using shelltest::makeRecord;
using shelltest::ProductUnderTest;
using shelltest::TestHost;
using shelltest::TestPlugIn;

// The test plug-in with the product's three parameters and a fourth, continuous one that
// the host does not see (it is exchanged as a plain value).
class ParametersTest : public ::testing::Test {
protected:
    void SetUp() override {
        plugin = new TestPlugIn(3, 3, 4);
        // The record has to be in place before initInstance, and the table is fetched after that
        // call because it does not exist earlier.
        plugin->records.push_back(makeRecord(3, "Continuous knob", "Hz", 20.0f, 20000.0f, 0.0f, 440.0f));
        plugin->initInstance();
        host.attach(plugin->getAeffect());
        table = plugin->getParameters();
        // Drops what start-up sent, so tests count only the messages they cause.
        host.messages.clear();
    }
    void TearDown() override { host.dispatch(effClose); }

    TestHost host;
    TestPlugIn* plugin = nullptr;
    COpcodesBasis* table = nullptr;
};

TEST_F(ParametersTest, HostValuesAreSnappedAndReadBackInNormalisedForm) {
    host.setParameter(0, 0.41666669f);
    EXPECT_EQ(table->getValue(0), -2.0f);
    // Pitch spans -12 to 12: 0.41666669 * 24 - 12 gives -2, and reading back gives (-2 + 12) / 24.
    // The expected value is written as a product with 1/24 so that the exact comparison sees the
    // same rounding.
    EXPECT_EQ(host.getParameter(0), 10.0f * (1.0f / 24.0f));
    host.setParameter(2, 0.49f);
    EXPECT_EQ(table->getValue(2), 0.0f);
    host.setParameter(2, 0.5f);
    EXPECT_EQ(table->getValue(2), 1.0f);
    EXPECT_EQ(host.getParameter(2), 1.0f);
    // Beyond the host-visible ones, values travel plain.
    plugin->setParameter(3, 1000.0f);
    EXPECT_EQ(table->getValue(3), 1000.0f);
    EXPECT_EQ(plugin->getParameter(3), 1000.0f);
}

TEST_F(ParametersTest, HostValuesOutsideTheRangeNaNAndStrayIndicesAreDefined) {
    host.setParameter(0, 0.75f);
    host.setParameter(0, std::nanf(""));
    EXPECT_EQ(table->getValue(0), 6.0f);  // a NaN names no value: ignored
    plugin->setParameter(3, std::nanf(""));
    EXPECT_EQ(table->getValue(3), 440.0f);
    struct Case {
        float sent, plain;
    };
    // Unclamped, 1.2 would mean 16.8 and -0.5 would mean -24; both have to end at the nearer
    // limit, and so do the infinities.
    const Case cases[] = {{1.2f, 12.0f},
                          {-0.5f, -12.0f},
                          {std::numeric_limits<float>::infinity(), 12.0f},
                          {-std::numeric_limits<float>::infinity(), -12.0f},
                          {std::numeric_limits<float>::max(), 12.0f}};
    for (const Case& c : cases) {
        host.setParameter(0, c.sent);
        EXPECT_EQ(table->getValue(0), c.plain) << c.sent;
        EXPECT_GE(host.getParameter(0), 0.0f);
        EXPECT_LE(host.getParameter(0), 1.0f);
    }
    // With four records, 4 is the first index past the table. The automated call at the end has no
    // check of its own; it only has to return.
    for (VstInt32 index : {-1, 4, 100, std::numeric_limits<VstInt32>::min(), std::numeric_limits<VstInt32>::max()}) {
        host.setParameter(index, 0.5f);
        EXPECT_EQ(host.getParameter(index), 0.0f) << index;
        EXPECT_EQ(host.parameterName(index), "") << index;
        EXPECT_EQ(host.parameterLabel(index), "") << index;
        EXPECT_EQ(host.parameterDisplay(index), "0.00") << index;
        plugin->setParameterAutomated(index, 0.5f);
    }
}

TEST_F(ParametersTest, EditorChangesOfSmallStepCountsTellTheHostTheOldValueFirst) {
    struct Case {
        VstInt32 index;
        float before, after;
        std::size_t messages;
    };
    plugin->setParameter(3, 440.0f);
    const Case cases[] = {
        {2, 0.0f, 1.0f, 2},   // switch: one step
        {0, 0.5f, 0.75f, 1},  // pitch: 24 steps
        {1, 0.5f, 0.6f, 1},   // fine tune: 100 steps
    };
    for (const Case& c : cases) {
        host.setParameter(c.index, c.before);
        host.messages.clear();
        plugin->setParameterAutomated(c.index, c.after);
        ASSERT_EQ(host.messages.size(), c.messages) << c.index;
        for (const auto& m : host.messages) {
            EXPECT_EQ(m.opcode, audioMasterAutomate);
            EXPECT_EQ(m.index, c.index);
        }
        // With two messages the first carries the old value; a single message carries the new one.
        EXPECT_EQ(host.messages.front().opt, c.messages == 2 ? c.before : c.after);
        EXPECT_EQ(host.messages.back().opt, c.after);
        // The value read back equals the one sent because each lies on a step: 0.75 * 24 = 18 and
        // 0.6 * 100 = 60, so snapping moves nothing.
        EXPECT_FLOAT_EQ(host.getParameter(c.index), c.after);
    }
    // A continuous parameter has step count 0: two messages, with plain values here.
    host.messages.clear();
    plugin->setParameterAutomated(3, 500.0f);
    EXPECT_EQ(host.messages.size(), 2u);
}

TEST_F(ParametersTest, TheOldValueMessageConsumesTheChangeFlag) {
    host.setParameter(2, 0.0f);
    ASSERT_TRUE(table->isChanged(2));
    // Sending the old value clears the flag on the way. If the new value did not raise it again,
    // code that watches isChanged would miss the switch to 1.
    plugin->setParameterAutomated(2, 1.0f);
    // The new value flags it again.
    EXPECT_TRUE(table->isChanged(2));
    EXPECT_EQ(table->getValue(2), 1.0f);
}

TEST_F(ParametersTest, NamesLabelsAndDisplaysFitTheHostsBuffers) {
    EXPECT_EQ(host.parameterName(0), "Pitch");
    EXPECT_EQ(host.parameterName(1), "FineTun");
    EXPECT_EQ(host.parameterName(3), "Continu");
    EXPECT_EQ(host.parameterLabel(0), "semi");
    EXPECT_EQ(host.parameterLabel(1), "cents");
    EXPECT_EQ(host.parameterLabel(2), "");
    host.setParameter(0, 0.41666669f);
    EXPECT_EQ(host.parameterDisplay(0), "-2.00");
    plugin->setParameter(3, 12345.5f);
    EXPECT_EQ(host.parameterDisplay(3), "12345.5");
    table->setValue(1, -1e30f);
    EXPECT_EQ(host.parameterDisplay(1), "-1e+30");
}

#ifndef _WIN32
// Elsewhere than on Windows the system code page is UTF-8: the base's conversion keeps a
// valid label, and a label that is no UTF-8 goes out as it is.
TEST(ParameterLabels, TheBaseConvertsLabelsFromUtf8) {
    TestHost host;
    TestPlugIn* plugin = new TestPlugIn(2, 2, 4);
    plugin->records = {makeRecord(0, "Time", "\xC2\xB5s", 0, 1, 0, 0),
                       makeRecord(1, "Raw",
                                  "\xFF\xFE"
                                  "ab",
                                  0, 1, 0, 0)};
    plugin->initInstance();
    host.attach(plugin->getAeffect());
    EXPECT_EQ(host.parameterLabel(0), "\xC2\xB5s");
    EXPECT_EQ(host.parameterLabel(1),
              "\xFF\xFE"
              "ab");
    host.dispatch(effClose);
}
#endif

TEST_F(ParametersTest, TextEntryReadsTheHostsTextWithoutWritingIt) {
    // Parameter 3 is continuous: what the text says is what is stored.
    // A host may pass a string constant, which sits in read-only memory.
    const char* constant = "2000,5";
    EXPECT_EQ(host.dispatch(effString2Parameter, 3, 0, const_cast<char*>(constant)), 1);
    EXPECT_EQ(table->getValue(3), 2000.5f);
    char text[] = "440,25";
    EXPECT_EQ(host.dispatch(effString2Parameter, 3, 0, text), 1);
    EXPECT_STREQ(text, "440,25");
    EXPECT_EQ(table->getValue(3), 440.25f);
    EXPECT_TRUE(host.messages.empty());  // no automation message

    struct Case {
        const char* text;
        VstIntPtr answer;
        float stored;
    };
    const Case cases[] = {{"99999", 1, 20000.0f},        {"-99", 1, 20.0f},    {"inf", 1, 20000.0f},
                          {"  7250.25 Hz", 1, 7250.25f}, {"abc", 0, 7250.25f}, {"", 0, 7250.25f},
                          {"nan", 0, 7250.25f},          {"-nan", 0, 7250.25f}};
    for (const Case& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.text);
        EXPECT_EQ(host.dispatch(effString2Parameter, 3, 0, buffer), c.answer) << c.text;
        EXPECT_EQ(table->getValue(3), c.stored) << c.text;
        EXPECT_STREQ(buffer, c.text);
    }
    EXPECT_EQ(host.dispatch(effString2Parameter, 3, 0, nullptr), 1);  // "can you convert?"
    EXPECT_EQ(table->getValue(3), 7250.25f);
    char stray[] = "1";
    EXPECT_EQ(host.dispatch(effString2Parameter, 9, 0, stray), 0);
    // A text longer than any number is read as far as a number goes.
    std::string longText = "300," + std::string(1000, '0');
    EXPECT_EQ(host.dispatch(effString2Parameter, 3, 0, &longText[0]), 1);
    EXPECT_EQ(table->getValue(3), 300.0f);
}

TEST_F(ParametersTest, AValueSetByTextIsStoredAsTheSameValueSetByTheHost) {
    struct Case {
        VstInt32 index;
        const char* text;
        float plain;  // the number in the text, within the range
    };
    const Case cases[] = {{0, "5.5", 5.5f},       {0, "-3,4", -3.4f}, {0, "12.7", 12.0f},
                          {0, " -99 st", -12.0f}, {1, "7.25", 7.25f}, {1, "-33,3", -33.3f},
                          {2, "0.4", 0.4f},       {2, "0,6", 0.6f},   {3, "1234.5", 1234.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.index < 3)
            host.setParameter(c.index, table->plainToNormalized(c.index, c.plain));
        else
            plugin->setParameter(c.index, c.plain);
        const float byHost = table->getValue(c.index);
        const float normalised = plugin->getParameter(c.index);
        plugin->setParameter(c.index, c.index < 3 ? 0.0f : 20.0f);
        char text[32];
        std::strcpy(text, c.text);
        EXPECT_EQ(host.dispatch(effString2Parameter, c.index, 0, text), 1);
        EXPECT_EQ(table->getValue(c.index), byHost);
        EXPECT_EQ(plugin->getParameter(c.index), normalised);
    }
    // Half a step on the pitch: the next whole semitone, as the host's value would give.
    char half[] = "5.5";
    host.dispatch(effString2Parameter, 0, 0, half);
    EXPECT_EQ(table->getValue(0), 6.0f);
    EXPECT_EQ(host.getParameter(0), 0.75f);
}

// An editor on the framework's interface that records what the plug-in tells it.
class EchoEditor : public AEffEditor, public IFrameworkEditor {
public:
    explicit EchoEditor(AudioEffect* owner) : AEffEditor(owner) { owner->setEditor(this); }
    void setParameter(long index, float value) override { echoes.emplace_back(index, value); }
    void setParameterData(int, void*, int, int) override {}
    void sampleRateChanged(float) override {}
    std::vector<std::pair<long, float>> echoes;
};

TEST(ParameterEcho, EveryAcceptedValueGoesBackToTheEditorSnapped) {
    TestHost host;
    TestPlugIn* plugin = new TestPlugIn(3, 3, 4);
    plugin->records.push_back(makeRecord(3, "Plain", "", 0.0f, 100.0f, 0.0f, 0.0f));
    EchoEditor* editor = new EchoEditor(plugin);
    plugin->initInstance();
    host.attach(plugin->getAeffect());
    editor->echoes.clear();
    host.setParameter(0, 0.43f);
    host.setParameter(2, 0.7f);
    plugin->setParameter(3, 42.0f);  // beyond the host-visible ones: the value itself
    host.setParameter(1, std::nanf(""));
    host.setParameter(9, 0.5f);
    char text[] = "5,5";  // a value set by text reaches the editor the same way
    host.dispatch(effString2Parameter, 0, 0, text);
    const std::vector<std::pair<long, float>> expected = {
        {0, 10.0f * (1.0f / 24.0f)}, {2, 1.0f}, {3, 42.0f}, {0, 0.75f}};
    EXPECT_EQ(editor->echoes, expected);
    // Loading a program passes every loaded value the same way.
    editor->echoes.clear();
    host.dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(editor->echoes.size(), 3u);
    host.dispatch(effClose);
}

TEST(ProductParameters, DisplayTextsOfTheProduct) {
    TestHost host;
    ProductUnderTest* plugin = new ProductUnderTest();
    plugin->initInstance();
    host.attach(plugin->getAeffect());
    COpcodesBasis* table = plugin->getParameters();
    struct Case {
        VstInt32 index;
        float plain;
        const char* text;
    };
    const Case cases[] = {{0, -2.0f, "-2"},      {0, 12.0f, "12"},         {1, 5.0f, " 5"}, {1, -50.0f, "-50"},
                          {2, 0.5f, "Off"},      {2, 0.51f, "On"},         {2, 1.0f, "On"}, {2, 0.0f, "Off"},
                          {0, 1e30f, "1000000"}, {1, std::nanf(""), "nan"}};
    for (const Case& c : cases) {
        table->setValue(c.index, c.plain);
        std::string shown = host.parameterDisplay(c.index);
        if (std::isnan(c.plain) && !shown.empty() && shown[0] == '-') shown.erase(0, 1);
        EXPECT_EQ(shown, c.text) << c.index << " " << c.plain;
    }
    EXPECT_EQ(host.parameterDisplay(7), "0.00");
    EXPECT_EQ(host.parameterDisplay(-1), "0.00");
    EXPECT_EQ(host.parameterName(1), "FineTun");
    EXPECT_EQ(host.parameterLabel(1), "cents");
    char text[] = "3,7";
    EXPECT_EQ(host.dispatch(effString2Parameter, 0, 0, text), 1);
    EXPECT_EQ(table->getValue(0), 4.0f);  // whole semitones
    EXPECT_STREQ(text, "3,7");
    host.dispatch(effClose);
}

}  // namespace
