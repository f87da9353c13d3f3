#include "platform/vstgui/AEffGUIEditor.h"

#include "KitTestSupport.h"
#include "platform/vst2/AudioEffectX.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CKnob.h"

#include <gtest/gtest.h>

using namespace VSTGUI;

namespace {

// Overrides the edit and idle helpers to record them, so those calls stop here and do not go on to
// the host callback.
class FakeEffect : public AudioEffectX {
public:
    FakeEffect() : AudioEffectX(&host, 1, 1) {}
    void processReplacing(float**, float**, VstInt32) override {}
    bool beginEdit(VstInt32 index) override {
        begins.push_back(index);
        return true;
    }
    bool endEdit(VstInt32 index) override {
        ends.push_back(index);
        return true;
    }
    void masterIdle() override { ++idles; }

    std::vector<VstInt32> begins;
    std::vector<VstInt32> ends;
    int idles = 0;

private:
    static VstIntPtr VSTCALLBACK host(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) { return 0; }
};

// Records the area it was asked to draw.
class AreaProbe : public CView {
public:
    using CView::CView;
    // Keeps the clip in force, not the update argument, since the clip is what limits the
    // painting. The context is dereferenced, so the frame has to supply one even when a test
    // passes it null.
    void drawRect(CDrawContext* context, const CRect& update) override {
        CRect clip;
        context->getClipRect(clip);
        drawn.push_back(clip);
        (void)update;
    }
    std::vector<CRect> drawn;
};

class GuiEditor : public AEffGUIEditor {
public:
    explicit GuiEditor(AudioEffect* owner) : AEffGUIEditor(owner) {}
    // Builds the frame and a probe that covers it completely, so the area the probe sees is the
    // area the frame draws.
    bool open(void* parent) override {
        AEffGUIEditor::open(parent);
        frame = new CFrame(CRect(0, 0, 300, 200), parent, this);
        probe = new AreaProbe(CRect(0, 0, 300, 200));
        frame->addView(probe);
        return true;
    }
    void close() override {
        // The probe goes with its frame, so both pointers are cleared; drawn() may not be used
        // after this.
        delete frame;
        frame = nullptr;
        probe = nullptr;
        AEffEditor::close();
    }
    CFrame* getFrame() const { return frame; }
    AreaProbe* probe = nullptr;
};

class EditorFixture : public ::testing::Test {
protected:
    // The members are initialised in declaration order, effect before editor, which matters
    // because the editor's constructor takes the effect. That constructor also attaches the
    // editor, so there is no setEditor call.
    EditorFixture() : effect(new FakeEffect), editor(new GuiEditor(effect)) { editor->open(nullptr); }
    ~EditorFixture() override {
        editor->close();
        delete effect;  // deletes its editor
    }
    // ERect lists top, left, bottom, right, whereas CRect takes left, top, right, bottom. The same
    // area therefore appears with its numbers swapped in the expectations.
    void setHostRect(VstInt16 top, VstInt16 left, VstInt16 bottom, VstInt16 right) {
        ERect r{top, left, bottom, right};
        EXPECT_EQ(effect->dispatcher(effSetHostDrawRect, 0, 0, &r, 0.f), 1);
    }
    std::vector<CRect>& drawn() { return editor->probe->drawn; }

    FakeEffect* effect;
    GuiEditor* editor;
};

}  // namespace

TEST_F(EditorFixture, AttachesToTheEffectAndReportsItsRectangle) {
    EXPECT_EQ(effect->getEditor(), editor);
    ERect* rect = nullptr;
    EXPECT_TRUE(editor->getRect(&rect));
    ASSERT_NE(rect, nullptr);
    // Opening a 300 by 200 frame does not fill in this rectangle; it keeps its zero size.
    EXPECT_EQ(rect->right, 0);
    EXPECT_EQ(rect->bottom, 0);
}

TEST_F(EditorFixture, FrameDrawsAreCutToTheHostRectangle) {
    setHostRect(10, 20, 110, 220);
    // The request spans x 0 to 100 and y 0 to 50, the host rectangle x 20 to 220 and y 10 to 110;
    // what they share is x 20 to 100 and y 10 to 50.
    editor->getFrame()->drawRect(nullptr, CRect(0, 0, 100, 50));
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0], CRect(20, 10, 100, 50));

    drawn().clear();
    // Starts at x 230, to the right of the host rectangle's edge at 220, so nothing is shared.
    editor->getFrame()->drawRect(nullptr, CRect(230, 120, 290, 190));
    EXPECT_TRUE(drawn().empty()) << "outside the host rectangle nothing is drawn";

    // A draw request is widened to the host rectangle, then cut back to it.
    ERect small{30, 40, 35, 45};
    editor->draw(&small);
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0], CRect(20, 10, 220, 110));
}

TEST_F(EditorFixture, WithoutAHostRectangleDrawsIncludeTheOriginAndAreNotCut) {
    editor->draw(nullptr);
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0], CRect(0, 0, 300, 200));
    drawn().clear();
    ERect swapped{50, 90, 40, 60};  // top, left, bottom, right out of order
    // The edges are first put in order, x 60 to 90 and y 40 to 50. Joining that with the unset
    // host rectangle, all zeros, pulls the corner to the origin and gives 0, 0, 90, 50.
    editor->draw(&swapped);
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0], CRect(0, 0, 90, 50));

    setHostRect(0, 0, 0, 0);  // all zero: unset again
    ERect none{};
    EXPECT_FALSE(editor->getHostDrawRect(&none));
    setHostRect(-5, -5, 0, 0);
    EXPECT_TRUE(editor->getHostDrawRect(&none)) << "negative coordinates count as set";
}

TEST_F(EditorFixture, EditGesturesAndIdleReachTheEffect) {
    // The tag 2 is what the effect receives as the parameter index. The knob has no listener, so
    // the gesture can reach the effect only by way of the frame and its editor.
    auto* knob = new CKnob(CRect(0, 0, 40, 40), nullptr, 2, nullptr, nullptr);
    editor->getFrame()->addView(knob);
    kittest::press(*editor->getFrame(), 20, 20);
    kittest::release(*editor->getFrame(), 20, 20);
    EXPECT_EQ(effect->begins, (std::vector<VstInt32>{2}));
    EXPECT_EQ(effect->ends, (std::vector<VstInt32>{2}));

    editor->doIdleStuff();
    editor->doIdleStuff();  // too soon after the first: only a short wait
    EXPECT_EQ(effect->idles, 1);

    VstKeyCode up{0, VKEY_UP, 0};
    // Starting from 0 makes the single step of 0.1 for the up key measurable. The knob holds the
    // focus from the press above.
    knob->setValue(0.f);
    EXPECT_TRUE(editor->onKeyDown(up)) << "the focused knob takes the key";
    EXPECT_FLOAT_EQ(knob->getValue(), 0.1f);
    EXPECT_FALSE(editor->onWheel(1.f));
}

TEST(AEffGUIEditor, KnobModeBelongsToEachEditorAndNoEffectMeansNoHostRect) {
    GuiEditor first(nullptr);
    EXPECT_EQ(first.getKnobMode(), kCircularMode);
    EXPECT_TRUE(first.setKnobMode(kLinearMode));
    GuiEditor second(nullptr);  // a new editor neither takes nor resets the first one's mode
    EXPECT_EQ(second.getKnobMode(), kCircularMode);
    EXPECT_EQ(first.getKnobMode(), kLinearMode);
    second.setKnobMode(kRelativCircularMode);
    EXPECT_EQ(first.getKnobMode(), kLinearMode);
    EXPECT_EQ(second.getKnobMode(), kRelativCircularMode);
    ERect rect{};
    EXPECT_FALSE(first.getHostDrawRect(&rect));
    first.draw(nullptr);  // no frame: nothing happens
    first.idle();
}
