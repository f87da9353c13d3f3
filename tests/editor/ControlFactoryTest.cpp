// The control factory: which view each record type builds, with which settings, where it
// is placed, and what it reports about records it cannot build well.

#include "tests/editor/EditorTestHost.h"

#include "controls/CNumberEdit.h"
#include "editor/ToolTipText.h"
#include "platform/os/Win32Compat.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CParamDisplay.h"
#include "platform/vstgui/CViewContainer.h"
#include "tests/support/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace editortest;
using testsupport::MessageBoxCapture;

namespace {

// P runs from -12 to 12 in steps of 1 with default 3, and Q from 0 to 1 without steps. The default
// of P is therefore (3 + 12) / 24 = 0.625 when normalised, a figure the tests come back to.
const std::string kParameters = parameter("P", -12, 12, 1, 3) + parameter("Q", 0, 1, 0, 0.25f);

// Opens an editor on a small plug-in, either from description text or from records, and captures
// the message boxes it raises. Views, records and captured reports are then compared by index,
// where the index is the record's position in the description.
class Factory : public testing::Test {
protected:
    // The meter choice is handed to the editor before build and open, so a test has to set
    // useMeterPH before it calls this.
    void open(const std::string& controls, const std::string& parameters = kParameters,
              const std::string& templateBackground = "background") {
        plugin = std::make_unique<TestPlugIn>(2, 2);
        editor = new TestEditor(plugin.get(), &plugin->table(), nullptr);
        editor->setVstParameters(2);
        editor->setUseMeterPH(useMeterPH);
        editor->build(description(parameters, controls, templateBackground), kAllFlags);
        // A failed assertion leaves just this helper; the calling test runs on.
        ASSERT_TRUE(editor->open(nullptr));
    }
    // Opens with hand-made records (descriptions cannot express every record).
    void openWith(std::vector<ControlRecord> records) {
        plugin = std::make_unique<TestPlugIn>(2, 2);
        editor = new TestEditor(plugin.get(), &plugin->table(), nullptr);
        editor->setVstParameters(2);
        editor->build(description(kParameters, ""), kAllFlags);
        // The description supplied the parameters but no controls. The records go in after the
        // build and before the open, which is when the views are made.
        editor->setControlRecords(records.data(), static_cast<int>(records.size()));
        ASSERT_TRUE(editor->open(nullptr));
    }
    void TearDown() override {
        // Closes only while there is a frame, as some tests have already closed the editor
        // themselves. The plug-in goes afterwards, because the editor was built on its pointer.
        if (editor != nullptr && editor->getFrame() != nullptr) editor->close();
        plugin.reset();
    }
    VSTGUI::CControl* view(int index) const { return editor->getControl(index); }
    const ControlRecord& record(int index) const { return editor->getControlRecords()[index]; }
    VSTGUI::CBitmap* bitmap(int id) const { return editor->getBitmapTable().getBitmap(id); }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        // Joins text and caption, so that one comparison covers both, along with the number and
        // order of the boxes.
        for (const auto& box : boxes.boxes()) texts.push_back(box.text + " | " + box.caption);
        return texts;
    }

    // Declared first, so it is ready before the plug-in exists and is destroyed after it.
    MessageBoxCapture boxes;
    std::unique_ptr<TestPlugIn> plugin;
    TestEditor* editor = nullptr;
    bool useMeterPH = false;
};

// Sets the tag, texts and place, and leaves the other fields at the record's own defaults, so such
// a record names no bitmaps. The name is "R" and the tag, which makes a report traceable to its
// record.
ControlRecord handMade(int tag, const char* type, int x, int y, int width, int height) {
    ControlRecord r;
    r.m_nTag = tag;
    std::snprintf(r.m_szName, sizeof r.m_szName, "R%d", tag);
    std::snprintf(r.m_szType, sizeof r.m_szType, "%s", type);
    r.m_nX = x;
    r.m_nY = y;
    r.m_nWidth = width;
    r.m_nHeight = height;
    return r;
}

}  // namespace

TEST_F(Factory, EachTypeBuildsItsViewWithItsFlags) {
    struct Case {
        const char* element;
        const char* className;  // null: no view
        bool normalised;
        bool polled;
    };
    const Case cases[] = {
        {"<dial name=\"n1\" size=\"10,10,64,64\" background=\"strip\" parameter=\"P\"/>", "CKnob", true, false},
        {"<KNOB name=\"n2\" size=\"10,10,64,64\" parameter=\"P\"/>", "CKnob", true, false},
        {"<knob_log name=\"n3\" size=\"10,10,64,64\" parameter=\"P\" base=\"10\"/>", "CLogKnob", true, false},
        {"<display name=\"n4\" size=\"10,10,80,18\" parameter=\"P\"/>", "CParamDisplay", false, false},
        {"<edit name=\"n5\" size=\"10,10,80,18\" parameter=\"P\"/>", "CNumberEdit", true, false},
        {"<textEdit name=\"n6\" size=\"10,10,80,18\" parameter=\"P\"/>", "CTextEdit", true, false},
        {"<HorizontalSlider name=\"n7\" size=\"10,10,200,20\" handle=\"about\" parameter=\"P\"/>", "CSlider", true,
         false},
        {"<hslider name=\"n8\" size=\"10,10,200,20\" parameter=\"P\"/>", "CSlider", true, false},
        {"<VerticalSlider name=\"n9\" size=\"10,10,20,200\" parameter=\"P\"/>", "CSlider", true, false},
        {"<VSlider name=\"n10\" size=\"10,10,20,200\" parameter=\"P\"/>", "CSlider", true, false},
        {"<AboutBox name=\"n11\" size=\"10,10,40,20\" background=\"about\"/>", "CSplashScreen", true, false},
        {"<MeterLED name=\"n12\" size=\"10,10,10,100\" background=\"strip\" handle=\"strip2\" parameter=\"P\"/>",
         "CVuMeter", false, true},
        {"<AnimKnob name=\"n13\" size=\"10,10,64,64\" background=\"strip\" parameter=\"P\"/>", "CAnimKnob", true,
         false},
        {"<animknob_log name=\"n14\" size=\"10,10,64,64\" background=\"strip\" parameter=\"P\"/>", "CLogKnob", true,
         false},
        {"<User name=\"n15\" size=\"10,10,64,64\" parameter=\"P\"/>", nullptr, true, false},
        {"<Container name=\"n16\" size=\"10,10,64,64\"/>", nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        open(c.element);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        VSTGUI::CControl* built = view(0);
        EXPECT_EQ(record(0).m_bNormalized, c.normalised);
        EXPECT_EQ(record(0).m_bPolled, c.polled);
        if (c.className == nullptr) {
            EXPECT_EQ(built, nullptr);
            EXPECT_EQ(editor->getNumControls(), 0);
            continue;
        }
        ASSERT_NE(built, nullptr);
        EXPECT_TRUE(built->isTypeOf(c.className));
        EXPECT_EQ(editor->getNumControls(), 1);
        EXPECT_TRUE(editor->getFrame()->isChild(built));
        const VSTGUI::CRect& size = built->getViewSize();
        EXPECT_EQ(size.left, 10);
        EXPECT_EQ(size.top, 10);
        if (!built->isTypeOf("CSplashScreen")) {
            EXPECT_EQ(built->getTag(), 0);
        }
        if (record(0).m_bNormalized && !built->isTypeOf("CTextEdit") && !built->isTypeOf("CSplashScreen")) {
            EXPECT_NEAR(built->getDefaultValue(), 15.0f / 24.0f, 1e-5) << "the parameter's default";
        }
        editor->close();
    }
}

TEST_F(Factory, TheTextFieldsAreOnePixelSmallerThanTheirRecord) {
    open(
        "<edit name=\"n17\" size=\"10,20,80,18\" parameter=\"P\"/>\n<textEdit name=\"n18\" size=\"10,40,80,18\"/>\n"
        "<display name=\"n19\" size=\"10,60,80,18\"/>\n");
    EXPECT_EQ(view(0)->getViewSize(), VSTGUI::CRect(10, 20, 89, 37));
    EXPECT_EQ(view(1)->getViewSize(), VSTGUI::CRect(10, 40, 89, 57));
    EXPECT_EQ(view(2)->getViewSize(), VSTGUI::CRect(10, 60, 90, 78));
}

TEST_F(Factory, TheMeterWithPeakHoldIsBuiltWhenTheEditorAsksForIt) {
    // Has to come before open. Without it the same element becomes a CVuMeter, as in the table of
    // types above.
    useMeterPH = true;
    open("<MeterLED name=\"n20\" size=\"10,10,10,100\" background=\"strip\" handle=\"strip2\" style=\"horizontal\"/>");
    ASSERT_NE(view(0), nullptr);
    EXPECT_TRUE(view(0)->isTypeOf("CVuMeterPH"));
    EXPECT_TRUE(view(0)->getTransparency());
}

TEST_F(Factory, StyleWordsMatchAsWholeTextsInAnyCase) {
    open(
        "<knob name=\"n21\" size=\"0,0,64,64\" style=\"nomouse\"/>\n<knob name=\"n22\" size=\"64,0,64,64\" "
        "style=\"noMouse extra\"/>\n"
        "<knob name=\"n23\" size=\"128,0,64,64\" style=\"NOMOUSE\"/>\n");
    EXPECT_FALSE(view(0)->getMouseEnabled());
    EXPECT_TRUE(view(1)->getMouseEnabled());
    EXPECT_FALSE(view(2)->getMouseEnabled());
}

TEST_F(Factory, ControlsWithoutTheirOwnBackgroundBorrowTheTemplatesAtTheirPosition) {
    open(
        "<knob name=\"Own\" size=\"0,0,64,64\" background=\"strip\"/>\n"
        "<knob name=\"Borrowed\" size=\"120,100,40,40\"/>\n"
        "<HSlider name=\"Slider\" size=\"10,200,100,20\"/>\n");
    VSTGUI::CBitmap* templateBackground = bitmap(1001);
    EXPECT_EQ(view(0)->getBackground(), bitmap(1002));
    EXPECT_TRUE(view(0)->getTransparency());
    EXPECT_EQ(view(1)->getBackground(), templateBackground);
    EXPECT_FALSE(view(1)->getTransparency()) << "a borrowing knob gets no transparency call";
    EXPECT_EQ(view(2)->getBackground(), templateBackground);
    EXPECT_TRUE(view(2)->getTransparency()) << "a slider still does";

    // Drawn from its own place in the background: the frame shows the background unchanged
    // in the corner of the borrowing knob (its handle lines lie near the centre).
    VSTGUI::CFrame* frame = editor->getFrame();
    frame->draw();
    const VSTGUI::CBitmap* buffer = frame->getBackBuffer();
    auto pixel = [](const VSTGUI::CBitmap* b, int x, int y) { return b->getPixels()[y * b->getWidth() + x]; };
    for (int y : {101, 103})
        for (int x : {121, 124, 157}) EXPECT_EQ(pixel(buffer, x, y), pixel(templateBackground, x, y)) << x << "," << y;
}

TEST_F(Factory, TextControlsTakeTheirColoursFromTheRecordOrTheDefaults) {
    open(
        "<display name=\"n24\" size=\"0,0,80,18\" fgColor=\"1,2,3,4\" bgColor=\"SystemColorBack\"/>\n"
        "<edit name=\"n25\" size=\"0,20,80,18\" bgColor=\"10,20,30,40\"/>\n"
        "<textEdit name=\"n26\" size=\"0,40,80,18\" bgColor=\"systemcolorback\"/>\n");
    auto* display = dynamic_cast<VSTGUI::CParamDisplay*>(view(0));
    auto* edit = dynamic_cast<VSTGUI::CParamDisplay*>(view(1));
    auto* text = dynamic_cast<VSTGUI::CParamDisplay*>(view(2));
    ASSERT_TRUE(display != nullptr && edit != nullptr && text != nullptr);
    EXPECT_EQ(display->getStyle(), 0x8000);
    EXPECT_EQ(display->getFontColor(), VSTGUI::MakeCColor(1, 2, 3, 4));
    EXPECT_EQ(display->getBackColor(), VSTGUI::kBlackCColor) << "the text names no numbers";
    EXPECT_EQ(edit->getStyle(), 0);
    EXPECT_EQ(edit->getFontColor(), VSTGUI::kWhiteCColor);
    EXPECT_EQ(edit->getBackColor(), VSTGUI::MakeCColor(10, 20, 30, 40));
    EXPECT_EQ(text->getStyle(), 0x8000);
    EXPECT_EQ(display->getFont(), VSTGUI::kNormalFontVerySmall);
    EXPECT_EQ(edit->getFont(), VSTGUI::kNormalFontVerySmall);
}

TEST_F(Factory, TextControlsOnTheTemplateBackgroundDrawTheirOwnPlaceOfIt) {
    open(
        "<display name=\"n27\" size=\"30,40,80,18\" background=\"background\"/>\n"
        "<edit name=\"n28\" size=\"50,60,80,18\" background=\"background\"/>\n"
        "<textEdit name=\"n29\" size=\"70,80,80,18\" background=\"background\"/>\n"
        "<display name=\"n30\" size=\"90,100,80,18\" background=\"strip\"/>\n");
    const struct {
        int index;
        VSTGUI::CCoord h, v;
    } cases[] = {{0, 30, 40}, {1, 50, 60}, {2, 70, 80}, {3, 0, 0}};
    for (const auto& c : cases) {
        ASSERT_NE(view(c.index), nullptr) << c.index;
        const VSTGUI::CPoint offset = view(c.index)->getBackOffset();
        EXPECT_EQ(offset.h, c.h) << c.index;
        EXPECT_EQ(offset.v, c.v) << c.index;
    }
}

TEST(ColourTexts, ParseIntoBytesWithTheFallbackForTheRest) {
    const VSTGUI::CColor fallback = VSTGUI::MakeCColor(9, 8, 7, 6);
    struct Case {
        const char* text;
        VSTGUI::CColor expected;
    };
    // Each number keeps its low byte: 256 becomes 0, -1 becomes 255 and 300 becomes 300 - 256 =
    // 44. Components that the text does not supply come from the fallback, so "10,20" ends with 7
    // and 6.
    const Case cases[] = {
        {"", fallback},
        {nullptr, fallback},
        {"1,2,3,4", VSTGUI::MakeCColor(1, 2, 3, 4)},
        {"256,257,-1,300", VSTGUI::MakeCColor(0, 1, 255, 44)},
        {"10,20", VSTGUI::MakeCColor(10, 20, 7, 6)},
        {"SystemColorBack", fallback},
    };
    for (const Case& c : cases) {
        // Starts with a colour that no case expects, so an output left unwritten is noticed.
        VSTGUI::CColor out = VSTGUI::kRedCColor;
        EXPECT_EQ(&parseColor(out, c.text, fallback), &out);
        EXPECT_EQ(out, c.expected) << (c.text != nullptr ? c.text : "(null)");
    }
}

TEST_F(Factory, AMissingSizeComesFromTheBackgroundOrTheHandle) {
    open(
        "<AnimKnob name=\"A\" size=\"0,0,-1,-1\" background=\"strip\"/>\n"
        "<knob name=\"B\" size=\"100,0,-1,64\" handle=\"strip2\"/>\n"
        "<display name=\"C\" size=\"200,0,-1,-1\"/>\n");
    EXPECT_EQ(view(0)->getWidth(), 64);
    EXPECT_EQ(view(0)->getHeight(), bitmap(1002)->getHeight());
    EXPECT_EQ(view(1)->getWidth(), 64);
    EXPECT_EQ(view(1)->getHeight(), 64);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"BackgroundBitmap Invalid | C"});
    EXPECT_NE(view(2), nullptr) << "built with that size";
}

TEST_F(Factory, ReportsRecordsItCannotBuildWellAndGoesOn) {
    openWith({handMade(0, "knob", 0, 0, 64, 64), handMade(5, "knob", 64, 0, 64, 64),
              handMade(2, "AboutBox", 0, 100, 40, 20), handMade(3, "MeterLED", 100, 100, 10, 50),
              handMade(4, "Widget", 0, 0, 10, 10)});
    EXPECT_EQ(
        boxTexts(),
        (std::vector<std::string>{"iControlTag!=i | R5", "AboutBox has no Bitmap | Assertion",
                                  "MeterLED has no BackgroundBitmap | Assertion",
                                  "MeterLED has no HandleBitmap | Assertion", "No standard control found | Widget"}));
    for (const auto& box : boxes.boxes()) EXPECT_EQ(box.flags, static_cast<unsigned int>(MB_TOPMOST | MB_ICONERROR));
    ASSERT_NE(view(1), nullptr) << "built as usual";
    EXPECT_EQ(view(1)->getTag(), 1);
    ASSERT_NE(view(2), nullptr);
    EXPECT_EQ(view(2)->getTag(), -1);
    ASSERT_NE(view(3), nullptr);
    EXPECT_EQ(view(4), nullptr);
    EXPECT_EQ(editor->getNumControls(), 4);

    // Drawing and idling with those views is safe.
    editor->setParameter(0, 0.5f);
    editor->idle();
    editor->getFrame()->draw();
}

TEST_F(Factory, FarEdgesBeyondTheIntegerRangeStopAtItsLimits) {
    // A record's place and size may be any numbers: their sums stop at the limits instead
    // of wrapping to the other side.
    openWith({handMade(0, "knob", INT_MAX - 10, 0, 100, 10), handMade(1, "edit", 0, INT_MIN + 5, 10, -100),
              handMade(2, "HSlider", INT_MAX - 1, 0, INT_MAX, 10)});
    ASSERT_NE(view(0), nullptr);
    EXPECT_EQ(view(0)->getViewSize().left, INT_MAX - 10);
    EXPECT_EQ(view(0)->getViewSize().right, INT_MAX);
    ASSERT_NE(view(1), nullptr);
    EXPECT_EQ(view(1)->getViewSize().top, INT_MIN + 5);
    // The height already brings the sum down to the limit, and taking off the text field's extra
    // pixel must not wrap it either.
    EXPECT_EQ(view(1)->getViewSize().bottom, INT_MIN) << "the text field is a pixel lower still";
    ASSERT_NE(view(2), nullptr);
    EXPECT_EQ(view(2)->getViewSize().right, INT_MAX);
}

TEST_F(Factory, FilmStripsWithoutFramesStillBuild) {
    open(
        "<AnimKnob name=\"n27\" size=\"0,0,64,0\" background=\"strip\"/>\n<AnimKnob_Log name=\"n28\" "
        "size=\"64,0,64,0\" background=\"strip\"/>\n"
        "<AnimKnob name=\"n29\" size=\"128,0,64,64\"/>\n<AnimKnob_Log name=\"n30\" size=\"200,0,64,64\"/>\n");
    for (int i = 0; i < 4; ++i) EXPECT_NE(view(i), nullptr) << i;
    editor->setParameter(0, 0.9f);
    editor->getFrame()->draw();
}

TEST_F(Factory, ContainersTakeTheViewsThatNameThem) {
    ControlRecord container = handMade(0, "Container", 50, 50, 200, 100);
    // In a container record this is the container's own number; in other records it names the
    // container that takes the view.
    container.m_nContainer = 1;
    ControlRecord inside = handMade(1, "knob", 10, 10, 64, 64);
    inside.m_nContainer = 1;
    ControlRecord orphan = handMade(2, "knob", 100, 0, 64, 64);
    orphan.m_nContainer = 7;  // no container of that number
    ControlRecord outOfRange = handMade(3, "Container", 0, 0, 10, 10);
    // 64 is beyond the accepted container numbers, so no container is made for it.
    outOfRange.m_nContainer = 64;
    openWith({container, inside, orphan, outOfRange});
    VSTGUI::CViewContainer* built = editor->getContainer(1);
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(editor->getFrame()->isChild(built));
    // Containers are reached by their number through getContainer, and looking them up by record
    // index gives null.
    EXPECT_EQ(editor->getControl(0), nullptr) << "the container record has no view";
    EXPECT_TRUE(built->isChild(view(1)));
    EXPECT_EQ(view(1)->getParentView(), built);
    // A view whose container does not exist goes straight into the frame.
    EXPECT_TRUE(editor->getFrame()->isChild(view(2)));
    EXPECT_EQ(editor->getContainer(64), nullptr);
    // The two knobs count; the container records do not.
    EXPECT_EQ(editor->getNumControls(), 2);

    // Bound like any other view.
    inside.m_nParameter = 0;
    editor->close();
    openWith({container, inside});
    // The view now sits one level below the frame, and a parameter change must reach it there as
    // well.
    editor->setParameter(0, 0.75f);
    EXPECT_FLOAT_EQ(view(1)->getValue(), 0.75f);
    editor->getFrame()->draw();
}

TEST_F(Factory, NumberFieldsTakeTheRangeAndStepsOfTheirParameter) {
    open(
        "<edit name=\"n31\" size=\"0,0,80,18\" parameter=\"P\"/>\n<edit name=\"n32\" size=\"0,20,80,18\" "
        "parameter=\"Q\"/>\n"
        "<edit name=\"n33\" size=\"0,40,80,18\"/>\n");
    auto* stepped = dynamic_cast<CNumberEdit*>(view(0));
    auto* continuous = dynamic_cast<CNumberEdit*>(view(1));
    auto* loose = dynamic_cast<CNumberEdit*>(view(2));
    ASSERT_TRUE(stepped != nullptr && continuous != nullptr && loose != nullptr);
    EXPECT_FLOAT_EQ(stepped->getMin(), -12.0f);
    EXPECT_FLOAT_EQ(stepped->getMax(), 12.0f);
    EXPECT_FLOAT_EQ(stepped->getCoarseStep(), 1.0f / 24.0f);
    EXPECT_FLOAT_EQ(stepped->getFineStep(), 0.1f / 24.0f);
    EXPECT_FLOAT_EQ(continuous->getCoarseStep(), 0.01f) << "no steps: the field's own sizes";
    EXPECT_FLOAT_EQ(continuous->getFineStep(), 0.0015f);
    EXPECT_FLOAT_EQ(loose->getMin(), 0.0f);
    EXPECT_FLOAT_EQ(loose->getMax(), 1.0f);

    // The field shows the plain value in the editor's format.
    editor->setParameter(0, 0.75f);
    EXPECT_STREQ(stepped->getText(), "6.0");
    EXPECT_FLOAT_EQ(stepped->getValue(), 0.75f);
}

TEST_F(Factory, EveryBuiltViewCarriesTheTooltipOfItsRecord) {
    open(
        "<knob name=\"n34\" size=\"0,0,64,64\" ToolTip=\"Plain words\"/>\n<knob name=\"n35\" size=\"64,0,64,64\"/>\n"
        "<User name=\"n36\" size=\"0,0,1,1\" ToolTip=\"never shown\"/>\n<display name=\"n37\" size=\"0,70,80,18\" "
        "ToolTip=\"Gr\xC3\xBC\xC3\x9F"
        "e\"/>\n");
    EXPECT_EQ(toolTipOf(view(0)), "Plain words");
    long size = 0;
    ASSERT_TRUE(view(0)->getAttributeSize(VSTGUI::kCViewTooltipAttribute, size));
    EXPECT_EQ(size, 12) << "the text with its terminating zero";
    EXPECT_EQ(toolTipOf(view(1)), "");
    EXPECT_EQ(toolTipOf(view(3)),
              "Gr\xC3\xBC\xC3\x9F"
              "e")
        << "UTF-8 descriptions pass unchanged";
    EXPECT_NE(editor->getFrame()->getMouseObserver(), nullptr) << "the frame has tooltip support";
}

TEST(ToolTipTexts, AreMadeUtf8WithinTheirBounds) {
    char out[512];
    EXPECT_TRUE(makeToolTipText("Reset all", false, out, sizeof out));
    EXPECT_STREQ(out, "Reset all");
    EXPECT_TRUE(
        makeToolTipText("Gr\xC3\xBC\xC3\x9F"
                        "e",
                        true, out, sizeof out));
    EXPECT_STREQ(out,
                 "Gr\xC3\xBC\xC3\x9F"
                 "e");
    EXPECT_TRUE(makeToolTipText("abcdef", true, out, 4));
    EXPECT_STREQ(out, "abc") << "cut to fit";
    EXPECT_FALSE(makeToolTipText("", false, out, sizeof out));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(makeToolTipText(nullptr, true, out, sizeof out));
    const std::string longText(400, 'x');
    EXPECT_FALSE(makeToolTipText(longText.c_str(), false, out, 100)) << "does not fit";
    EXPECT_STREQ(out, "");
}

TEST_F(Factory, ARebuildOfTheOpenWindowKeepsOneTooltipSupport) {
    open("<knob name=\"n38\" size=\"0,0,64,64\" ToolTip=\"tip\"/>\n");
    // Kept for comparison: the same pointer after the rebuild means the tooltip support was not
    // set up a second time.
    VSTGUI::IMouseObserver* observer = editor->getFrame()->getMouseObserver();
    // Loads just the controls while the window is open. The old view goes, and the new one must
    // get its tooltip through the support already in place.
    editor->build(description(kParameters, "<knob name=\"n39\" size=\"0,0,64,64\" ToolTip=\"tip\"/>\n"),
                  CEditorBasis::kLoadControls);
    EXPECT_EQ(editor->getFrame()->getMouseObserver(), observer);
    EXPECT_EQ(toolTipOf(view(0)), "tip");
}

TEST_F(Factory, BuildersMakeSingleViewsFromBitmapIds) {
    // Starts without controls, so the views in the frame come from the calls below.
    open("");
    VSTGUI::CFrame* frame = editor->getFrame();
    const int stripHeight = static_cast<int>(bitmap(1002)->getHeight());
    VSTGUI::CControl* v = nullptr;
    struct Built {
        const char* what;
        VSTGUI::CRect size;
        bool added;
        const char* className;
    };
    // The calls all write to the same variable, so each pointer is stored together with what is
    // expected of it before the next call replaces it.
    std::vector<std::pair<VSTGUI::CControl*, Built>> views;
    editor->addOnOffButton(v, VSTGUI::CPoint(5, 6), 1, 1002);
    // The button's strip holds two pictures, one above the other, so the button is half as high as
    // the bitmap. Its right edge is 5 + 64 = 69. The kick button follows the same rule.
    views.push_back({v, {"on/off", VSTGUI::CRect(5, 6, 69, 6 + stripHeight / 2), true, "COnOffButton"}});
    editor->addKickButton(v, 7, 8, 2, 1002);
    views.push_back({v, {"kick", VSTGUI::CRect(7, 8, 71, 8 + stripHeight / 2), true, "CKickButton"}});
    editor->addKnob(v, VSTGUI::CRect(1, 2, 30, 40), 3, 1002);
    views.push_back({v, {"knob", VSTGUI::CRect(1, 2, 30, 40), true, "CKnob"}});
    // The numbers are a corner, a width and a height. With a width of -20 the rectangle would run
    // from 50 back to 30, so its sides are put in order.
    editor->addKnob(v, 50, 60, -20, 30, 4, 1002, -1);
    views.push_back({v, {"knob corners", VSTGUI::CRect(30, 60, 50, 90), true, "CKnob"}});
    // This one takes a bitmap pointer instead of an id, and the last argument keeps the view out
    // of the frame.
    editor->addAnimKnob(v, VSTGUI::CRect(0, 0, 64, 64), 5, bitmap(1002), VSTGUI::CPoint(0, 0), false);
    views.push_back({v, {"anim knob", VSTGUI::CRect(0, 0, 64, 64), false, "CAnimKnob"}});
    // The vertical slider is as wide as the strip 1003, 64 pixels, and 250 high. The horizontal
    // one, built from the same two bitmaps, measures 320 by 51 * 64.
    editor->addVerticalSlider(v, 10, 20, 6, 1003, 1004, true);
    views.push_back({v, {"vertical", VSTGUI::CRect(10, 20, 74, 270), true, "CSlider"}});
    editor->addHorizontalSlider(v, 10, 20, 7, 1003, 1004, false);
    views.push_back({v, {"horizontal", VSTGUI::CRect(10, 20, 330, 20 + 51 * 64), false, "CSlider"}});
    editor->addParamDisplay(v, VSTGUI::CRect(0, 0, 50, 10), nullptr);
    views.push_back({v, {"param display", VSTGUI::CRect(0, 0, 50, 10), true, "CParamDisplay"}});
    editor->addDisplay(v, VSTGUI::CRect(0, 10, 50, 20), 8, true);
    views.push_back({v, {"display", VSTGUI::CRect(0, 10, 50, 20), true, "CParamDisplay"}});
    editor->addTextEdit(v, VSTGUI::CRect(0, 20, 50, 30), 9);
    views.push_back({v, {"text edit", VSTGUI::CRect(0, 20, 50, 30), true, "CTextEdit"}});
    for (auto& [built, expected] : views) {
        SCOPED_TRACE(expected.what);
        ASSERT_NE(built, nullptr);
        EXPECT_TRUE(built->isTypeOf(expected.className));
        EXPECT_EQ(built->getViewSize(), expected.size);
        EXPECT_EQ(frame->isChild(built), expected.added);
        // A view that was not added still belongs to the test. Forgetting an added one would take
        // away the reference the frame counts on.
        if (!expected.added) built->forget();
    }
    const long before = frame->getNbViews();
    // This builder hands back no pointer, so the new view is found as the last one in the frame,
    // at the index that was the count before the call.
    editor->addAboutBox(VSTGUI::CRect(0, 0, 20, 20), 1004, VSTGUI::CRect(), VSTGUI::CRect(), VSTGUI::kBlackCColor, 1);
    ASSERT_EQ(frame->getNbViews(), before + 1);
    EXPECT_TRUE(frame->getView(before)->isTypeOf("CSplashScreen"));
}
