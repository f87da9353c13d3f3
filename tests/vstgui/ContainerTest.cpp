#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"

#include "KitTestSupport.h"
#include "platform/vstgui/CDrawContext.h"

#include <gtest/gtest.h>

using namespace VSTGUI;
using kittest::move;
using kittest::press;
using kittest::release;

namespace {

// A view that records what reaches it and answers mouse-downs as told.
class Probe : public CControl {
public:
    // The log is borrowed and may be null, in which case the probe stays silent. It must outlive
    // the probe, whose destructor writes to it.
    Probe(const CRect& rect, std::vector<std::string>* log, const char* name, CControlListener* l = nullptr)
        : CControl(rect, l), m_log(log), m_name(name) {}
    ~Probe() override {
        if (m_log != nullptr) m_log->push_back(m_name + ":deleted");
    }
    // Paints nothing, so colours drawn beneath the probe stay visible in the back buffer. It notes
    // the clip and the offset in force for the tests to compare.
    void draw(CDrawContext* context) override {
        CRect clip;
        context->getClipRect(clip);
        drawnClip = clip;
        drawnOffset = context->offset;
        ++draws;
        // Without this the probe would stay dirty and be drawn again on the next idle pass, which
        // would spoil the draw counts.
        setDirty(false);
    }
    void drawRect(CDrawContext* context, const CRect& update) override {
        lastUpdate = update;
        CControl::drawRect(context, update);
    }
    // The preset answer decides what the frame does next: capture this view, finish without
    // capture, or try the view behind.
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override {
        log("down", where, buttons);
        return downAnswer;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override {
        log("moved", where, buttons);
        return moveAnswer;
    }
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override {
        log("up", where, buttons);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override {
        log("entered", where, buttons);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override {
        log("exited", where, buttons);
        return kMouseEventHandled;
    }
    // The distance is logged as a whole number with its fraction cut off, so tests use whole
    // steps.
    bool onWheel(const CPoint& where, const float& distance, const long&) override {
        if (m_log != nullptr)
            m_log->push_back(m_name + ":wheel " + std::to_string(where.h) + "," + std::to_string(where.v) + " " +
                             std::to_string(static_cast<int>(distance)));
        return true;
    }
    using CControl::onWheel;
    // Logs the loss of focus and does not call the base class.
    void looseFocus() override {
        if (m_log != nullptr) m_log->push_back(m_name + ":looseFocus");
    }

    CMouseEventResult downAnswer = kMouseEventHandled;
    CMouseEventResult moveAnswer = kMouseEventHandled;
    int draws = 0;
    CRect drawnClip;
    CRect lastUpdate;
    CPoint drawnOffset;

private:
    // Writes lines such as "leaf:down 15,15 2": name, event, position as the view received it,
    // then the button bits. The left button alone shows as 2.
    void log(const char* what, const CPoint& where, long buttons) {
        if (m_log == nullptr) return;
        m_log->push_back(m_name + ":" + what + " " + std::to_string(where.h) + "," + std::to_string(where.v) + " " +
                         std::to_string(buttons));
    }
    std::vector<std::string>* m_log;
    std::string m_name;
};

class FrameFixture : public ::testing::Test {
protected:
    // The editor is declared before the frame and so exists when its address is passed in.
    FrameFixture() : frame(new CFrame(CRect(0, 0, 200, 100), nullptr, &editor)) {}
    // The body of a destructor runs before the members are destroyed, so probes deleted with the
    // frame can still write to log.
    ~FrameFixture() override { delete frame; }

    // Places the probe in the given container, or straight in the frame when none is given. The
    // caller gets a borrowed pointer, valid until the view is removed or the frame goes.
    Probe* add(const CRect& size, const char* name, CViewContainer* into = nullptr) {
        auto* probe = new Probe(size, &log, name);
        // Added the kit's way: the container's removeAll(true) releases both references.
        (into != nullptr ? into : frame)->addView(probe);
        return probe;
    }

    kittest::RecordingEditor editor;
    CFrame* frame;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(FrameFixture, ContainersOwnTheirChildren) {
    auto* kept = new Probe(CRect(0, 0, 10, 10), &log, "kept");
    auto* dropped = new Probe(CRect(0, 0, 10, 10), &log, "dropped");
    EXPECT_TRUE(frame->addView(kept));
    EXPECT_TRUE(frame->addView(dropped));
    EXPECT_FALSE(frame->addView(kept)) << "an attached view cannot be added twice";
    EXPECT_FALSE(frame->addView(nullptr));
    // One reference is the creator's, the other was taken by the container.
    EXPECT_EQ(kept->getNbReference(), 2);
    EXPECT_EQ(kept->getFrame(), frame);
    EXPECT_TRUE(frame->isChild(kept));

    // With false the container drops just its own reference, so the view survives and the test
    // must forget it at the end. With true, as for dropped, the creator's reference goes too and
    // the view is deleted.
    EXPECT_TRUE(frame->removeView(kept, false));
    EXPECT_EQ(kept->getNbReference(), 1) << "removing without forget gives the creator's reference back";
    EXPECT_EQ(kept->getFrame(), nullptr);
    // The view is no longer a child, so the second removal is refused and the count stays as it
    // is.
    EXPECT_FALSE(frame->removeView(kept));
    EXPECT_TRUE(frame->removeView(dropped, true));
    EXPECT_EQ(log, (std::vector<std::string>{"dropped:deleted"}));
    kept->forget();
}

TEST_F(FrameFixture, NestedContainersConvertCoordinatesBothWays) {
    auto* outer = new CViewContainer(CRect(20, 10, 120, 90), frame);
    frame->addView(outer);
    auto* inner = new CViewContainer(CRect(5, 5, 60, 60), frame);
    outer->addView(inner);
    Probe* leaf = add(CRect(10, 10, 20, 20), "leaf", inner);
    // The origins add up: outer at 20,10 and inner at 5,5 inside it make 25,15 in the frame. Frame
    // point 40,30 is therefore 15,15 for the leaf, and localToFrame adds the same amount back.
    CPoint p(40, 30);
    leaf->frameToLocal(p);
    EXPECT_EQ(p, CPoint(15, 15));
    leaf->localToFrame(p);
    EXPECT_EQ(p, CPoint(40, 30));

    // Without the second argument the search stops at the frame's direct child; with true it goes
    // down to the leaf.
    EXPECT_EQ(frame->getViewAt(CPoint(40, 30)), outer);
    EXPECT_EQ(frame->getViewAt(CPoint(40, 30), true), leaf);
    // Frame point 30,20 is 5,5 inside inner, but the leaf begins at 10,10.
    EXPECT_EQ(frame->getViewAt(CPoint(30, 20), true), inner) << "no leaf there: the deepest container";

    press(*frame, 40, 30);
    move(*frame, 41, 31);
    release(*frame, 42, 32);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:down 15,15 2", "leaf:moved 16,16 2", "leaf:up 17,17 0"}));
    // The result is in the parent's coordinates, so it equals the rectangle the leaf was created
    // with.
    EXPECT_EQ(leaf->getVisibleSize(), CRect(10, 10, 20, 20));
}

TEST_F(FrameFixture, OnlyAHandledPressCapturesTheView) {
    Probe* back = add(CRect(0, 0, 100, 100), "back");
    // Added last and therefore on top: points inside 50 by 50 are offered to front before back.
    Probe* front = add(CRect(0, 0, 50, 50), "front");
    front->downAnswer = kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    press(*frame, 10, 10);
    move(*frame, 11, 11);
    // No view is captured by now, so this release has no captured view to go to.
    release(*frame, 11, 11);
    EXPECT_EQ(log.front(), "front:down 10,10 2");
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("front:moved 11,11 2")), 0)
        << "no capture: moves go to the view under the mouse with no buttons";
    log.clear();

    front->downAnswer = kMouseEventNotHandled;
    press(*frame, 10, 10);
    EXPECT_EQ(log.back(), "back:down 10,10 2") << "a view that does not handle the press lets the one behind try";
    log.clear();
    back->moveAnswer = kMouseEventNotHandled;
    // back still holds the capture and gets this move with button 2, although front lies on top at
    // that point. Its answer ends the capture, so the move to 13,13 no longer reaches it with the
    // button down.
    move(*frame, 12, 12);
    move(*frame, 13, 13);
    EXPECT_EQ(log.front(), "back:moved 12,12 2");
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("back:moved 13,13 2")), 0)
        << "a move answered otherwise than handled ends the capture";
}

TEST_F(FrameFixture, ModifierClicksAskTheListenerFirst) {
    kittest::RecordingListener listener;
    listener.swallowModifierClicks = true;
    auto* probe = new Probe(CRect(0, 0, 50, 50), &log, "probe", &listener);
    frame->addView(probe);
    EXPECT_EQ(press(*frame, 5, 5, kLButton | kShift), kMouseEventHandled);
    // The listener receives the full button value, with the modifier bits still in it.
    EXPECT_EQ(listener.modifierClicks, (std::vector<long>{kLButton | kShift}));
    EXPECT_TRUE(log.empty()) << "a non-zero answer swallows the press";
    listener.swallowModifierClicks = false;
    press(*frame, 5, 5, kLButton | kAlt);
    // The log shows 66, the left button's 2 plus 64 for kAlt. The listener was asked again but
    // answered zero, so the press went on to the view.
    EXPECT_EQ(log.back(), "probe:down 5,5 66");
    press(*frame, 5, 5, kLButton);
    EXPECT_EQ(listener.modifierClicks.size(), 2u) << "plain presses are not offered";
}

TEST_F(FrameFixture, MouseOverTrackingSendsEnteredAndExited) {
    Probe* a = add(CRect(0, 0, 50, 50), "a");
    add(CRect(100, 0, 150, 50), "b");
    move(*frame, 10, 10, 0);
    EXPECT_EQ(frame->getMouseOverView(), a);
    move(*frame, 110, 10, 0);
    move(*frame, 180, 80, 0);
    EXPECT_EQ(frame->getMouseOverView(), nullptr);
    EXPECT_EQ(log,
              (std::vector<std::string>{"a:entered 10,10 0", "a:moved 10,10 0", "a:exited 110,10 0",
                                        "b:entered 110,10 0", "b:moved 110,10 0", "b:exited 180,80 0"}));
}

TEST_F(FrameFixture, WheelGoesToTheViewUnderTheMouseUnlessOneIsCaptured) {
    add(CRect(0, 0, 50, 50), "a");
    auto* box = new CViewContainer(CRect(100, 0, 200, 100), frame);
    frame->addView(box);
    add(CRect(10, 10, 30, 30), "inner", box);
    EXPECT_TRUE(frame->onWheel(CPoint(5, 6), 2.f, 0));
    EXPECT_TRUE(frame->onWheel(CPoint(115, 15), 1.f, 0));
    EXPECT_FALSE(frame->onWheel(CPoint(60, 60), 1.f, 0));
    EXPECT_TRUE(frame->onWheel(CPoint(5, 6), kMouseWheelAxisX, 3.f, 0));
    press(*frame, 5, 5);
    EXPECT_FALSE(frame->onWheel(CPoint(5, 6), 1.f, 0)) << "ignored while a view is captured";
    EXPECT_EQ(log,
              (std::vector<std::string>{"a:wheel 5,6 2", "inner:wheel 15,15 1", "a:wheel 5,6 -3", "a:down 5,5 2"}));
}

TEST_F(FrameFixture, ModalViewTakesEveryMouseEventAndIsRefusedTwice) {
    add(CRect(0, 0, 200, 100), "under");
    auto* modal = new Probe(CRect(50, 20, 150, 80), &log, "modal");
    auto* other = new Probe(CRect(0, 0, 10, 10), &log, "other");
    EXPECT_TRUE(frame->setModalView(modal));
    // Refused while another modal view is set; the refused view stays with its creator, who
    // forgets it at the end.
    EXPECT_FALSE(frame->setModalView(other));
    EXPECT_EQ(frame->getModalView(), modal);
    // The view below covers this point, yet it gets nothing while a modal view is present.
    EXPECT_EQ(press(*frame, 10, 10), kMouseEventNotHandled) << "outside the modal view nothing is hit";
    EXPECT_EQ(press(*frame, 60, 30), kMouseEventHandled);
    release(*frame, 60, 30);
    EXPECT_EQ(log, (std::vector<std::string>{"modal:down 60,30 2", "modal:up 60,30 0"}));
    // Passing null ends the modal state and gives back the reference the frame took, leaving the
    // count at 1.
    EXPECT_TRUE(frame->setModalView(nullptr));
    EXPECT_EQ(modal->getNbReference(), 1) << "the creator's reference stays";
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_TRUE(frame->setModalView(modal));
    // Ordinary children are deleted here, but the modal view belongs to whoever set it. Deleting
    // it would make the forget() below act on a dead object.
    frame->removeAll();
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(modal->getNbReference(), 1) << "removeAll hands the modal view back instead of deleting it";
    modal->forget();
    other->forget();
}

TEST_F(FrameFixture, AModalViewHidesTheViewsItCoversUntilItGoes) {
    // This view lies wholly inside the modal area of 50,20 to 150,80, as do hidden and leaving;
    // beside starts at x 160 and is clear of it.
    Probe* under = add(CRect(60, 30, 90, 50), "under");
    Probe* beside = add(CRect(160, 0, 200, 20), "beside");
    Probe* hidden = add(CRect(70, 40, 80, 45), "hidden");
    Probe* leaving = add(CRect(100, 60, 120, 70), "leaving");
    // Hidden by the test before the modal view comes, so the frame must remember which views it
    // hid itself and restore only those.
    hidden->setVisible(false);
    frame->setFocusView(under);
    auto* modal = new Probe(CRect(50, 20, 150, 80), &log, "modal");
    ASSERT_TRUE(frame->setModalView(modal));
    EXPECT_FALSE(under->isVisible());
    EXPECT_FALSE(leaving->isVisible());
    EXPECT_TRUE(beside->isVisible()) << "outside the modal view";
    EXPECT_EQ(frame->getFocusView(), nullptr) << "a covered view keeps no focus";

    // A covered view that leaves the frame is visible wherever it goes next.
    leaving->remember();
    // The extra reference taken just above raises the count to 3. Removal gives up the container's
    // and the creator's, so the view lives until the forget() at the end of the test.
    frame->removeView(leaving);
    EXPECT_TRUE(leaving->isVisible());

    EXPECT_TRUE(frame->setModalView(nullptr));
    EXPECT_TRUE(under->isVisible());
    EXPECT_FALSE(hidden->isVisible()) << "hidden before, hidden after";
    leaving->forget();
    modal->forget();
}

TEST_F(FrameFixture, FocusMovesAndTheOldViewLosesIt) {
    Probe* a = add(CRect(0, 0, 10, 10), "a");
    Probe* b = add(CRect(20, 0, 30, 10), "b");
    a->setWantsFocus(true);
    // Cleared so that the dirty flag checked next can come only from gaining the focus.
    a->setDirty(false);
    frame->setFocusView(a);
    EXPECT_TRUE(a->isDirty());
    // Setting the same view again must not count as a loss, which is why the log below holds a
    // single entry after the move to b.
    frame->setFocusView(a);
    frame->setFocusView(b);
    EXPECT_EQ(log, (std::vector<std::string>{"a:looseFocus"}));
    // No view lies at 100,90; the focus is cleared even when a press hits nothing.
    press(*frame, 100, 90);
    EXPECT_EQ(frame->getFocusView(), nullptr) << "a press clears the focus";
    EXPECT_EQ(log.back(), "b:looseFocus");
    frame->setFocusView(b);
    // Removal destroys b, so a focus pointer left in the frame would dangle.
    frame->removeView(b);
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(FrameFixture, IdlePassRedrawsDirtyViewsIntoTheBackBuffer) {
    Probe* a = add(CRect(10, 10, 30, 30), "a");
    Probe* b = add(CRect(100, 10, 130, 30), "b");
    frame->idle();
    // The tests below count from here, because the number of draws in the first pass is not fixed,
    // just at least 1.
    const int aDraws = a->draws;
    const int bDraws = b->draws;
    EXPECT_GE(aDraws, 1) << "an added view starts invalid";
    frame->idle();
    EXPECT_EQ(a->draws, aDraws) << "nothing dirty, nothing drawn";
    a->setDirty(true);
    frame->idle();
    EXPECT_EQ(a->draws, aDraws + 1);
    // Redrawing one dirty view must not touch the other, and the clip handed to a is exactly its
    // own rectangle.
    EXPECT_EQ(b->draws, bDraws);
    EXPECT_EQ(a->drawnClip, CRect(10, 10, 30, 30));

    b->setVisible(false);
    frame->idle();
    EXPECT_EQ(b->draws, bDraws) << "invisible views are not redrawn";
}

TEST_F(FrameFixture, ContainersDrawTheirBackgroundThenTheirChildrenClipped) {
    CBitmap* background = kittest::solidBitmap(200, 100, 0xFF102030u);
    frame->setBackground(background);
    // The frame keeps its own reference to the bitmap, so the creator's can be given up at once.
    background->forget();
    auto* box = new CViewContainer(CRect(50, 20, 150, 80), frame);
    box->setBackgroundColor(kRedCColor);
    frame->addView(box);
    // Starts 10 pixels above and to the left of the box, so the part from -10 to 0 must be cut
    // off.
    Probe* leaf = add(CRect(-10, -10, 20, 20), "leaf", box);
    frame->draw();
    const CBitmap& buffer = *frame->getBackBuffer();
    EXPECT_EQ(kittest::pixelAt(buffer, 0, 0), 0xFF102030u);
    // The leaf also covers this point, 10,10 inside the box, but paints nothing, so the box's red
    // shows.
    EXPECT_EQ(kittest::pixelAt(buffer, 60, 30), 0xFFFF0000u);
    EXPECT_EQ(leaf->drawnClip, CRect(0, 0, 20, 20)) << "a child is clipped to its container";
    // The offset is the box's origin in the frame, which lets the child draw in its container's
    // coordinates.
    EXPECT_EQ(leaf->drawnOffset, CPoint(50, 20));

    box->setTransparency(true);
    frame->draw();
    EXPECT_EQ(kittest::pixelAt(buffer, 60, 30), 0xFF102030u) << "a transparent container with an opaque colour "
                                                                "lets the background show";
}

TEST_F(FrameFixture, SetSizeNeedsANewSizeAndAnOpenFrame) {
    // Returning false for the present size spares the back buffer from being rebuilt for nothing.
    EXPECT_FALSE(frame->setSize(200, 100)) << "unchanged";
    EXPECT_TRUE(frame->setSize(320, 150));
    EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 320, 150));
    // The back buffer follows the new size; otherwise drawing in the added area would have nowhere
    // to go.
    EXPECT_EQ(frame->getBackBuffer()->getWidth(), 320);
    EXPECT_EQ(frame->getBackBuffer()->getHeight(), 150);
    EXPECT_EQ(frame->getKnobMode(), kCircularMode);
    // Changed in the editor alone and seen at once through the frame, which therefore asks the
    // editor instead of keeping its own copy.
    editor.knobMode = kLinearMode;
    EXPECT_EQ(frame->getKnobMode(), kLinearMode);

    Probe* probe = add(CRect(0, 0, 10, 10), "probe");
    frame->windowClosed();
    // This size is new, so the refusal comes from the closed window and not from an unchanged
    // size.
    EXPECT_FALSE(frame->setSize(100, 100));
    const int draws = probe->draws;
    // Marked dirty so that an open frame would draw it; the unchanged count then shows that
    // closing stops the redraw.
    probe->setDirty(true);
    frame->idle();
    EXPECT_EQ(probe->draws, draws) << "a closed frame does not redraw";
}
