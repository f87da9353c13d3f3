/*
 * Checks a numeric edit field that holds a plain value within a range, shows it as text and
 * reports it to the outside normalised to 0..1. A test-only subclass exposes the stored value and
 * the text buffer, so the tests can put in typed text without opening an editor window. Values
 * flow both ways: setValue scales to the range and writes the converter's text, while getValue
 * parses the text back into a value. The last test runs that path through a real frame, a mouse
 * press, the edit box and a listener.
 */
#include "controls/CNumberEdit.h"

#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/NativeEditBox.h"
#include "tests/vstgui/KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace VSTGUI;

namespace {

// What the editor's converter writes for the pitch field.
void semitones(float value, char* text, void* /*userData*/) {
    // The sign flag and zero decimals turn 12 into "+12 semi-t." and 0 into "+0 semi-t."; a
    // fraction is lost in the text.
    std::sprintf(text, "%+2.f semi-t.", static_cast<double>(value));
}

// Remembers the text that draw asked for.
std::string g_drawn;
// This converter signature carries no user data, so the text has to leave through a global.
void recordingConvert(float value, char* text) {
    std::sprintf(text, "<%g>", static_cast<double>(value));
    g_drawn = text;
}

class TestableNumberEdit : public CNumberEdit {
public:
    // The range is set after construction because the base constructor is given none.
    TestableNumberEdit(float min, float max) : CNumberEdit(CRect(0, 0, 80, 16), nullptr, 1, nullptr, nullptr, 0) {
        setMin(min);
        setMax(max);
    }
    float plain() const { return value; }
    // Writes straight into the inherited buffer and bypasses setText, as if the user had typed;
    // snprintf cuts what does not fit.
    void type(const char* typed) { std::snprintf(text, sizeof text, "%s", typed); }
};

}  // namespace

TEST(CNumberEdit, SetValueStoresThePlainValueAndTheConverterText) {
    TestableNumberEdit edit(-24.f, 24.f);
    edit.setStringConvertEx(semitones, &edit);
    // 0.75 of the 48 wide range is 36, and -24 + 36 gives the plain 12.
    edit.setValue(0.75f);
    EXPECT_FLOAT_EQ(edit.plain(), 12.f);
    EXPECT_STREQ(edit.getText(), "+12 semi-t.");
    EXPECT_FLOAT_EQ(edit.getValue(), 0.75f) << "the text reads back as the number before the unit";
    // Input outside the range ends at the nearer limit, both for normalised and for plain values.
    edit.setValue(2.f);
    EXPECT_FLOAT_EQ(edit.plain(), 24.f);
    edit.setPlainValue(-100.f);
    EXPECT_FLOAT_EQ(edit.plain(), -24.f);
    EXPECT_STREQ(edit.getText(), "-24 semi-t.");
}

TEST(CNumberEdit, TypedTextIsParsedClampedAndNormalised) {
    const struct {
        float min, max;
        const char* typed;
        float plain;
        float normalised;
        const char* storedAfter;
    } cases[] = {
        {-24.f, 24.f, "3,5", 3.5f, 27.5f / 48.f, "3.5"},
        {-24.f, 24.f, "-100", -24.f, 0.f, "-100"},
        // Text with no number keeps the value (2).
        {-24.f, 24.f, "abc", 2.f, 26.f / 48.f, "abc"},
        {1.f, 10.f, "abc", 2.f, 1.f / 9.f, "abc"},
        {1.f, 10.f, "", 2.f, 1.f / 9.f, ""},
        {1.f, 10.f, "nan", 2.f, 1.f / 9.f, "nan"},
        {1.f, 10.f, "7 semi-t.", 7.f, 6.f / 9.f, "7 semi-t."},
        {1.f, 10.f, "1e9", 10.f, 1.f, "1e9"},
    };
    for (const auto& c : cases) {
        TestableNumberEdit edit(c.min, c.max);
        edit.setPlainValue(2.f);
        edit.getText();
        edit.type(c.typed);
        EXPECT_FLOAT_EQ(edit.getValue(), c.normalised) << c.typed;
        EXPECT_FLOAT_EQ(edit.plain(), c.plain) << c.typed;
        EXPECT_STREQ(edit.getText(), c.storedAfter) << c.typed;
        // The second pass starts from 2 again, because getValue has already changed the stored
        // value. textToValue answers in plain units where getValue answers in 0..1.
        edit.setPlainValue(2.f);
        edit.getText();
        edit.type(c.typed);
        EXPECT_FLOAT_EQ(edit.textToValue(), c.plain) << c.typed;
    }
}

// commitText stores -100 as typed, whereas getValue would clamp the same text to -24.
TEST(CNumberEdit, CommitKeepsTheTypedValueUnclamped) {
    TestableNumberEdit edit(-24.f, 24.f);
    edit.type("-100");
    edit.commitText();
    EXPECT_FLOAT_EQ(edit.plain(), -100.f);
}

TEST(CNumberEdit, WithoutConverterDrawShowsTwoDecimalsAndSetValueEmptiesTheText) {
    TestableNumberEdit edit(0.f, 24.f);
    edit.setText("old");
    edit.setValue(0.5f);
    EXPECT_STREQ(edit.getText(), "");
    CBitmap* drawnWith = new CBitmap(80, 16);
    CBitmap* drawnExpected = new CBitmap(80, 16);
    CDrawContext* context = new CDrawContext(drawnWith);
    CDrawContext* expected = new CDrawContext(drawnExpected);
    edit.draw(context);
    // The reference display prints a fixed "12.00" in the same rectangle, so equal pixels prove
    // the text that the edit drew.
    CParamDisplay reference(CRect(0, 0, 80, 16));
    reference.setStringConvert([](float, char* text) { std::strcpy(text, "12.00"); });
    reference.draw(expected);
    EXPECT_EQ(0, std::memcmp(drawnWith->getPixels(), drawnExpected->getPixels(), 80 * 16 * 4))
        << "12 is shown as 12.00";
    context->forget();
    expected->forget();
    drawnWith->forget();
    drawnExpected->forget();
}

TEST(CNumberEdit, DrawUsesTheSingleConverterFirstAndLeavesTheTextAlone) {
    TestableNumberEdit edit(0.f, 10.f);
    edit.setStringConvertEx(semitones, nullptr);
    edit.setStringConvert(recordingConvert);
    edit.setValue(0.5f);
    EXPECT_STREQ(edit.getText(), "<5>");
    edit.type("typed");
    CBitmap* target = new CBitmap(80, 16);
    CDrawContext* context = new CDrawContext(target);
    // setValue has already filled the global, so it is emptied to make sure that the next text
    // comes from draw.
    g_drawn.clear();
    edit.draw(context);
    EXPECT_EQ(g_drawn, "<5>");
    EXPECT_STREQ(edit.getText(), "typed");
    context->forget();
    target->forget();
}

TEST(CNumberEdit, LongConverterTextsAreCutToFifteenCharacters) {
    TestableNumberEdit edit(0.f, 1e30f);
    edit.setStringConvertEx([](float v, char* text, void*) { std::sprintf(text, "%.1f", static_cast<double>(v)); },
                            nullptr);
    // The plain value is 1e30, which "%.1f" prints as 33 characters, so the converter needs far
    // more room than the 15 that are kept.
    edit.setValue(1.f);
    EXPECT_EQ(std::strlen(edit.getText()), 15u);
}

TEST(CNumberEdit, OptionsIdentityAndCopies) {
    TestableNumberEdit edit(0.f, 10.f);
    EXPECT_FLOAT_EQ(edit.getCoarseStep(), 0.01f);
    EXPECT_FLOAT_EQ(edit.getFineStep(), 0.0015f);
    EXPECT_EQ(edit.getIntegerOption(), 10);
    // Zero is ignored and the default of 10 stays; 3 is accepted.
    edit.setIntegerOption(0);
    EXPECT_EQ(edit.getIntegerOption(), 10);
    edit.setIntegerOption(3);
    EXPECT_EQ(edit.getIntegerOption(), 3);
    edit.setStepSizes(0.25f, 0.025f);
    edit.setStringConvertEx(semitones, &edit);
    CView* copy = edit.newCopy();
    auto* copied = dynamic_cast<CNumberEdit*>(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(copied->getCoarseStep(), 0.25f);
    EXPECT_EQ(copied->getIntegerOption(), 3);
    // The copy has its own value but took over range and converter: 1 maps to 10, the upper limit.
    copied->setValue(1.f);
    EXPECT_STREQ(copied->getText(), "+10 semi-t.");
    for (const char* name : {"CNumberEdit", "CTextEdit", "CParamDisplay", "CControl", "CView"})
        EXPECT_TRUE(copy->isTypeOf(name)) << name;
    copy->forget();
}

TEST(CNumberEdit, RoundTripThroughTheEditBox) {
    kittest::RecordingListener listener;
    kittest::RecordingEditor editor;
    CFrame* frame = new CFrame(CRect(0, 0, 200, 100), nullptr, &editor);
    auto* edit = new CNumberEdit(CRect(10, 10, 90, 26), &listener, 2, nullptr, nullptr, 0);
    edit->setMin(-24.f);
    edit->setMax(24.f);
    edit->setStringConvertEx(semitones, edit);
    frame->addView(edit);
    edit->setValue(0.5f);
    // The point (20, 15) lies inside the edit's rectangle, so the press opens the edit box.
    kittest::press(*frame, 20, 15);
    ASSERT_NE(edit->getEditBox(), nullptr);
    char shown[256];
    edit->getEditBox()->getText(shown, sizeof shown);
    EXPECT_STREQ(shown, "+0 semi-t.");
    edit->getEditBox()->setText("-6,5");
    edit->getEditBox()->commit();
    ASSERT_EQ(listener.reports.size(), 1u);
    // -6.5 is 17.5 above the minimum, so the listener receives 17.5 / 48, about 0.365, and not the
    // plain value.
    EXPECT_FLOAT_EQ(listener.reports[0].value, (24.f - 6.5f) / 48.f);
    // The frame took over the edit with addView, so nothing else here releases it.
    delete frame;
}
