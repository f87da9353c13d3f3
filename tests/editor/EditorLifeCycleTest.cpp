// The editor's life cycle over the module's own resources: the enciphered description
// (BINARY 2001) read at construction, the window opened, closed and opened again.

#include "tests/editor/EditorTestHost.h"

#include "platform/os/Win32Compat.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "tests/support/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace editortest;
using testsupport::MessageBoxCapture;

namespace {

// When first, main and last id are all this one, initialisation parses the same resource twice:
// once as the only member of the range and once as the main description.
constexpr int kProductDescription = 2001;
// The description's source text, embedded as it stands: it deciphers to nonsense.
constexpr int kUnreadableDescription = 2999;
constexpr int kMissingResource = 2500;

// Fixture for an editor that reads its description from resources. The usual order is make(),
// which only constructs, then initUserInterface(), which fills the table and the records, then
// open(), which makes the frame and the views. TestEditor notes each parse in loads as a pair of
// resource id and flags, and tests clear that list to look at one stage alone.
class EditorLifeCycle : public testing::Test {
protected:
    // May be called repeatedly in one test: assigning the new plugin destroys the previous one
    // together with its editor. A null descriptor makes an editor without resources.
    void make(const UIResourceDescriptor* descriptor) {
        plugin = std::make_unique<TestPlugIn>(3, 3);
        // The effect owns its editor and deletes it.
        editor = new TestEditor(plugin.get(), &plugin->table(), descriptor);
        editor->setVstParameters(3);
    }
    void make(int first, int main, int last) {
        // The descriptor is gone when this function returns, which works because the editor keeps
        // its own copy.
        const UIResourceDescriptor descriptor{first, main, last, "ui.bin"};
        make(&descriptor);
    }
    void TearDown() override {
        if (editor != nullptr && editor->getFrame() != nullptr) editor->close();
        plugin.reset();
    }

    // Collects the tags in record order and skips records without a view. The tags are asked of
    // the views, as a view's tag can differ from its record's.
    std::vector<int> viewTags() const {
        std::vector<int> tags;
        for (int i = 0; i < editor->getNumControlRecords(); ++i) {
            if (editor->getControl(i) != nullptr) tags.push_back(static_cast<int>(editor->getControl(i)->getTag()));
        }
        return tags;
    }

    MessageBoxCapture boxes;
    std::unique_ptr<TestPlugIn> plugin;
    TestEditor* editor = nullptr;
};

using LoadList = std::vector<std::pair<int, int>>;

}  // namespace

// The inner block ends the descriptor's life before the checks, so they can only pass on a copy.
// Construction alone reads no controls: the record count is still 0.
TEST_F(EditorLifeCycle, ConstructionAttachesTheEditorToTheEffectAndKeepsACopyOfTheDescriptor) {
    {
        const UIResourceDescriptor descriptor{2001, 2002, 2003, "ui.bin"};
        make(&descriptor);
    }
    EXPECT_EQ(plugin->getEditor(), editor);
    EXPECT_NE(plugin->getAeffect()->flags & effFlagsHasEditor, 0);
    ASSERT_TRUE(editor->hasDescriptor());
    EXPECT_EQ(editor->getDescriptor().firstId, 2001);
    EXPECT_EQ(editor->getDescriptor().mainId, 2002);
    EXPECT_EQ(editor->getDescriptor().lastId, 2003);
    EXPECT_EQ(editor->getDescriptor().fileName, "ui.bin");
    EXPECT_EQ(editor->getNumControlRecords(), 0);
    EXPECT_FALSE(editor->areViewsBuilt());
}

// Initialisation goes through the id range with flags 0 and then reads the main description with
// all flags. After that the table has its ranges and defaults, the records exist and the window
// size is known, but there are no views.
TEST_F(EditorLifeCycle, InitialisationReadsTheProductDescriptionIntoTheTable) {
    make(kProductDescription, kProductDescription, kProductDescription);
    EXPECT_EQ(editor->initUserInterface(), 0);
    EXPECT_EQ(editor->loads, (LoadList{{2001, 0}, {2001, kAllFlags}})) << "the main description is parsed twice";
    EXPECT_TRUE(boxes.boxes().empty());

    COpcodesBasis& table = plugin->table();
    struct Expected {
        const char* name;
        float min, max, fallback;
    };
    const Expected expected[] = {{"Pitch", -12, 12, 0}, {"FineTune", -50, 50, 0}, {"Formants", 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        const ParameterRecord* record = table.getRecord(i);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->m_szName, expected[i].name);
        EXPECT_FLOAT_EQ(record->m_fMin, expected[i].min) << expected[i].name;
        EXPECT_FLOAT_EQ(record->m_fMax, expected[i].max) << expected[i].name;
        EXPECT_FLOAT_EQ(table.getValue(i), expected[i].fallback) << "description defaults replace the values";
        // A negative number would mean that no control was found for the parameter.
        EXPECT_GE(record->m_nControl, 0) << "each parameter knows a control";
    }

    // The size comes from the background bitmap, which is then released again.
    ERect* size = nullptr;
    ASSERT_TRUE(editor->getRect(&size));
    EXPECT_EQ(size->top, 0);
    EXPECT_EQ(size->left, 0);
    EXPECT_EQ(size->right, 320);
    EXPECT_EQ(size->bottom, 250);
    EXPECT_EQ(editor->getBitmapTable().getCount(), 0);
    EXPECT_EQ(editor->getBackgroundId(), 1001);

    EXPECT_EQ(editor->getNumControlRecords(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(editor->getControlRecords()[i].m_nTag, i);
        EXPECT_TRUE(editor->getControlRecords()[i].m_bNormalized);
        EXPECT_FALSE(editor->getControlRecords()[i].m_bPolled);
        EXPECT_EQ(editor->getControl(i), nullptr) << "no views before the window opens";
    }
}

// The range from first to last is parsed with flags 0, both ends included, and the main id follows
// with all flags. So 2001..2001 gives 1 + 1 parses, 2000..2002 gives 3 + 1, and an empty range
// leaves the main one alone.
TEST_F(EditorLifeCycle, DescriptorIdsDecideWhatIsRead) {
    struct Case {
        int first, main, last;
        LoadList loads;
    };
    const Case cases[] = {
        {2001, 2001, 2001, {{2001, 0}, {2001, kAllFlags}}},
        {2003, 2001, 2002, {{2001, kAllFlags}}},  // first above last: no loop
        {2000, 2001, 2002, {{2000, 0}, {2001, 0}, {2002, 0}, {2001, kAllFlags}}},
    };
    for (const Case& c : cases) {
        // Each case starts with a fresh effect and editor, so loads holds the parses of that case
        // only.
        make(c.first, c.main, c.last);
        editor->initUserInterface();
        EXPECT_EQ(editor->loads, c.loads) << c.first << ".." << c.last;
        EXPECT_EQ(editor->getNumControlRecords(), 7) << "the main description is read either way";
        EXPECT_TRUE(boxes.boxes().empty()) << "missing resources are no error";
    }
}

// Without a descriptor the ids read as -1 and no parse takes place, yet opening still creates a
// frame. Idling and closing must cope with that empty window.
TEST_F(EditorLifeCycle, WithoutDescriptorNothingIsLoadedAndTheWindowOpensEmpty) {
    make(nullptr);
    EXPECT_EQ(editor->initUserInterface(), 0);
    EXPECT_EQ(editor->getDescriptor().firstId, -1);
    EXPECT_EQ(editor->getDescriptor().mainId, -1);
    EXPECT_EQ(editor->getDescriptor().lastId, -1);
    EXPECT_TRUE(editor->loads.empty());
    EXPECT_FLOAT_EQ(plugin->table().getValue(0), 0.0f) << "construction defaults stay";

    ASSERT_TRUE(editor->open(nullptr));
    EXPECT_TRUE(editor->loads.empty());
    ASSERT_NE(editor->getFrame(), nullptr);
    EXPECT_EQ(editor->getNumControls(), 0);
    editor->idle();
    editor->close();
    EXPECT_EQ(editor->getFrame(), nullptr);
}

TEST_F(EditorLifeCycle, OpeningBuildsOneViewPerRecordBoundToItsParameter) {
    make(kProductDescription, kProductDescription, kProductDescription);
    editor->initUserInterface();
    plugin->setParameter(0, 1.0f);  // pitch +12 while the window is closed
    editor->loads.clear();

    ASSERT_TRUE(editor->open(nullptr));
    EXPECT_EQ(editor->loads, (LoadList{{2001, CEditorBasis::kLoadBitmaps | CEditorBasis::kLoadControls}}));
    ASSERT_NE(editor->getFrame(), nullptr);
    EXPECT_EQ(editor->getFrame()->getWidth(), 320);
    EXPECT_EQ(editor->getFrame()->getHeight(), 250);
    EXPECT_EQ(editor->getFrame()->getBackground(), editor->getBitmapTable().getBitmap(1001));
    EXPECT_TRUE(editor->areViewsBuilt());

    const char* const classes[] = {"CAnimKnob",   "CNumberEdit", "CAnimKnob",    "CNumberEdit",
                                   "CVstWButton", "CVstWButton", "CSplashScreen"};
    for (int i = 0; i < 7; ++i) {
        VSTGUI::CControl* view = editor->getControl(i);
        const ControlRecord& record = editor->getControlRecords()[i];
        ASSERT_NE(view, nullptr) << record.m_szName;
        EXPECT_TRUE(view->isTypeOf(classes[i])) << record.m_szName;
        EXPECT_TRUE(editor->getFrame()->isChild(view)) << record.m_szName;
        EXPECT_EQ(toolTipOf(view), record.m_szToolTip) << record.m_szName;
        EXPECT_EQ(view->getListener(), static_cast<VSTGUI::CControlListener*>(editor));
    }
    EXPECT_EQ(editor->getNumControls(), 7);
    EXPECT_EQ(viewTags(), (std::vector<int>{0, 1, 2, 3, 4, 5, -1})) << "the about box carries tag -1";
    EXPECT_FLOAT_EQ(editor->getControl(4)->getValue(), 1.0f) << "formants preserved by default";

    // Every view starts with the running values, not the description's defaults.
    EXPECT_FLOAT_EQ(editor->getControl(0)->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(editor->getControl(1)->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(editor->getControl(2)->getValue(), 0.5f);
    EXPECT_FLOAT_EQ(editor->getControl(0)->getDefaultValue(), 0.5f);
}

// Closing drops views and bitmaps but keeps the records and the table, and the next opening makes
// new views from these.
TEST_F(EditorLifeCycle, ClosingDeletesTheViewsAndReopeningRebuildsThemFromTheRunningValues) {
    make(kProductDescription, kProductDescription, kProductDescription);
    editor->initUserInterface();
    ASSERT_TRUE(editor->open(nullptr));
    editor->hideControl(0);  // a hidden view goes with the frame too
    editor->close();
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_FALSE(editor->areViewsBuilt());
    EXPECT_EQ(editor->getNumControlRecords(), 7) << "the records stay";
    for (int i = 0; i < 7; ++i) EXPECT_EQ(editor->getControl(i), nullptr);
    EXPECT_EQ(editor->getBitmapTable().getCount(), 0) << "bitmaps are released";

    plugin->setParameter(1, 0.75f);  // no views: nothing to update
    editor->loads.clear();
    ASSERT_TRUE(editor->open(nullptr));
    EXPECT_EQ(editor->loads.size(), 1u) << "the main description is parsed again";
    ASSERT_NE(editor->getControl(2), nullptr);
    EXPECT_FLOAT_EQ(editor->getControl(2)->getValue(), 0.75f);
    // Control 0 was hidden before closing. Hiding does not outlast the view, so the new one is in
    // the frame.
    EXPECT_TRUE(editor->getFrame()->isChild(editor->getControl(0)));
}

// The second open() comes without a close() in between; seven controls, not fourteen, show that
// the first set was replaced.
TEST_F(EditorLifeCycle, OpeningTwiceReplacesTheFrame) {
    make(kProductDescription, kProductDescription, kProductDescription);
    editor->initUserInterface();
    ASSERT_TRUE(editor->open(nullptr));
    ASSERT_TRUE(editor->open(nullptr));
    EXPECT_TRUE(editor->areViewsBuilt());
    EXPECT_EQ(editor->getNumControls(), 7);
}

TEST_F(EditorLifeCycle, KeptBitmapsLoadOnceAndStayBetweenOpenings) {
    make(kProductDescription, kProductDescription, kProductDescription);
    editor->setKeepBitmaps(true);
    editor->initUserInterface();
    editor->loads.clear();
    const int withBitmaps = CEditorBasis::kLoadBitmaps | CEditorBasis::kLoadControls;
    for (int opening = 0; opening < 3; ++opening) {
        ASSERT_TRUE(editor->open(nullptr));
        EXPECT_EQ(editor->getFrame()->getWidth(), 320);
        EXPECT_EQ(editor->getNumControls(), 7);
        editor->close();
        EXPECT_GT(editor->getBitmapTable().getCount(), 0) << "kept after closing";
    }
    EXPECT_EQ(
        editor->loads,
        (LoadList{{2001, withBitmaps}, {2001, CEditorBasis::kLoadControls}, {2001, CEditorBasis::kLoadControls}}));
}

// Initialisation parses twice, and each failed parse shows its own message box, hence two. Neither
// pass touches the table or makes a record, so the window opens empty and the effect's parameters
// work on.
TEST_F(EditorLifeCycle, AnUnreadableDescriptionReportsError21AndLeavesTheEditorEmpty) {
    make(kUnreadableDescription, kUnreadableDescription, kUnreadableDescription);
    const float before = plugin->table().getValue(0);
    editor->initUserInterface();
    ASSERT_EQ(boxes.boxes().size(), 2u) << "flags 0, then 15";
    for (const auto& box : boxes.boxes()) {
        EXPECT_EQ(box.text, "Error 21");
        EXPECT_EQ(box.caption, "Quarvel6");
        EXPECT_EQ(box.flags, static_cast<unsigned int>(MB_TOPMOST | MB_ICONERROR));
    }
    EXPECT_EQ(editor->getNumControlRecords(), 0);
    EXPECT_FLOAT_EQ(plugin->table().getValue(0), before) << "the table keeps its construction defaults";

    boxes.clear();
    ASSERT_TRUE(editor->open(nullptr));
    EXPECT_EQ(boxes.boxes().size(), 1u) << "once more at every opening";
    EXPECT_EQ(editor->getNumControls(), 0);
    editor->idle();
    editor->close();

    // The effect keeps working.
    plugin->setParameter(0, 0.0f);
    EXPECT_FLOAT_EQ(plugin->getParameter(0), 0.0f);
}

// The end tag does not match, so the parse fails. build() still returns 0; the failure shows in
// the message box only. Records and views are left alone, down to the same view object for control
// 0.
TEST_F(EditorLifeCycle, AFailedParseLeavesWhatAnEarlierBuildMade) {
    make(kProductDescription, kProductDescription, kProductDescription);
    editor->initUserInterface();
    ASSERT_TRUE(editor->open(nullptr));
    VSTGUI::CControl* knob = editor->getControl(0);
    EXPECT_EQ(editor->build("<a></b>", kAllFlags), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Error 21");
    EXPECT_EQ(editor->getNumControlRecords(), 7);
    EXPECT_EQ(editor->getControl(0), knob) << "views stay as they were";
    EXPECT_TRUE(editor->areViewsBuilt());
}

// Unlike an unreadable description, an absent resource shows no message box. With no background to
// measure, the window size stays 0 by 0.
TEST_F(EditorLifeCycle, AMissingResourceIsNoErrorAndLoadsNothing) {
    make(kMissingResource, kMissingResource, kMissingResource);
    editor->initUserInterface();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(editor->getNumControlRecords(), 0);
    ERect* size = nullptr;
    editor->getRect(&size);
    EXPECT_EQ(size->right, 0);
    EXPECT_EQ(size->bottom, 0);
}

TEST_F(EditorLifeCycle, AReloadRebuildsTheOpenWindowAndKeepsTheRunningValues) {
    make(kProductDescription, kProductDescription, kProductDescription);
    editor->initUserInterface();
    ASSERT_TRUE(editor->open(nullptr));
    // 0.25 differs from the description's 0.5, so a reload that reset the table would show.
    plugin->setParameter(0, 0.25f);
    editor->loads.clear();
    // The outcome is checked only after idle(), which carries out the pending request and uses it
    // up.
    editor->requestReload();
    editor->idle();
    EXPECT_EQ(editor->loads, (LoadList{{2001, 0xF7}}));
    EXPECT_TRUE(editor->areViewsBuilt());
    EXPECT_EQ(editor->getNumControls(), 7);
    EXPECT_FLOAT_EQ(plugin->table().getNormalized(0), 0.25f) << "the running values stay";
    ASSERT_NE(editor->getControl(0), nullptr);
    EXPECT_FLOAT_EQ(editor->getControl(0)->getValue(), 0.25f);
    EXPECT_TRUE(editor->getFrame()->isChild(editor->getControl(0)));
    editor->loads.clear();
    editor->idle();
    EXPECT_TRUE(editor->loads.empty()) << "one reload per request";
}

TEST_F(EditorLifeCycle, IdlePollsOnlyWhileTheViewsExist) {
    make(kProductDescription, kProductDescription, kProductDescription);
    editor->initUserInterface();
    COpcodesBasis& table = plugin->table();
    // Cleared by hand, so that a true flag later on proves a polling pass since this point.
    table.m_bEditorPolled = false;
    editor->idle();
    EXPECT_FALSE(table.m_bEditorPolled.load()) << "closed: no polling pass";

    ASSERT_TRUE(editor->open(nullptr));
    editor->idle();
    EXPECT_TRUE(table.m_bEditorPolled.load());
    // The depth is back at 0 after the pass; a pass that entered without leaving would keep it
    // raised.
    EXPECT_EQ(table.m_nEditorPollDepth.load(), 0);
}

TEST_F(EditorLifeCycle, TheOpenWindowDrawsTheBackgroundAndTheKnobsForTheirValues) {
    make(kProductDescription, kProductDescription, kProductDescription);
    editor->initUserInterface();
    ASSERT_TRUE(editor->open(nullptr));
    VSTGUI::CFrame* frame = editor->getFrame();
    frame->draw();
    const VSTGUI::CBitmap* buffer = frame->getBackBuffer();
    const VSTGUI::CBitmap* background = editor->getBitmapTable().getBitmap(1001);
    ASSERT_NE(buffer->getPixels(), nullptr);
    ASSERT_EQ(buffer->getWidth(), background->getWidth());
    // Pixels lie row by row, so (5, 240) in a bitmap 320 wide is element 240 * 320 + 5 = 76805.
    // There is no bounds check: points must lie inside the bitmap.
    auto pixel = [](const VSTGUI::CBitmap* b, int x, int y) { return b->getPixels()[y * b->getWidth() + x]; };

    // Outside every control the frame shows the background as it is.
    const int plainPoints[][2] = {{5, 240}, {160, 110}, {315, 60}};
    for (const auto& p : plainPoints) EXPECT_EQ(pixel(buffer, p[0], p[1]), pixel(background, p[0], p[1]));

    // The pitch knob (48, 70, 64 x 64) shows another film-strip frame for another value.
    auto knobArea = [&]() {
        std::vector<std::uint32_t> area;
        for (int y = 70; y < 134; ++y)
            for (int x = 48; x < 112; ++x) area.push_back(pixel(buffer, x, y));
        return area;
    };
    const std::vector<std::uint32_t> centre = knobArea();
    plugin->setParameter(0, 1.0f);
    editor->idle();
    frame->draw();
    EXPECT_NE(knobArea(), centre);
    // Back at the starting value, the pixels must equal the first picture exactly, so nothing of
    // the frame drawn in between may remain.
    plugin->setParameter(0, 0.5f);
    editor->idle();
    frame->draw();
    EXPECT_EQ(knobArea(), centre);
}
