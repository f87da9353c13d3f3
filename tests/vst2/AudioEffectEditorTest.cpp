#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/vst2/RecordingEffect.h"

namespace {

// Test double whose calls list keeps the order of arrival. The optional deleted flag belongs to
// the test and is written in the destructor, so it must outlive the editor.
class FakeEditor : public AEffEditor {
public:
    FakeEditor(AudioEffect* owner, bool answer, bool* deleted = nullptr)
        : AEffEditor(owner), m_bAnswer(answer), m_pDeleted(deleted) {}
    ~FakeEditor() override {
        if (m_pDeleted != nullptr) *m_pDeleted = true;
    }

    std::vector<std::string> calls;
    VstKeyCode lastKey{};
    ERect rect{1, 2, 3, 4};

    bool getRect(ERect** r) override {
        calls.emplace_back("getRect");
        *r = &rect;
        return m_bAnswer;
    }
    bool open(void* ptr) override {
        // The base call keeps the state behind isOpen(); without it the routing test would see a
        // closed editor after effEditOpen. close() leans on the base in the same way.
        AEffEditor::open(ptr);
        calls.emplace_back("open");
        return m_bAnswer;
    }
    void close() override {
        AEffEditor::close();
        calls.emplace_back("close");
    }
    void idle() override { calls.emplace_back("idle"); }
    bool onKeyDown(VstKeyCode& key) override {
        lastKey = key;
        calls.emplace_back("onKeyDown");
        return m_bAnswer;
    }
    bool onKeyUp(VstKeyCode& key) override {
        lastKey = key;
        calls.emplace_back("onKeyUp");
        return m_bAnswer;
    }
    bool setKnobMode(VstInt32 mode) override {
        calls.emplace_back("setKnobMode" + std::to_string(mode));
        return m_bAnswer;
    }

private:
    bool m_bAnswer;
    bool* m_pDeleted;
};

VstIntPtr dispatch(AudioEffect& effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f) {
    AEffect* record = effect.getAeffect();
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}

TEST(EditorRouting, EditorOpcodesReachTheEditorAndReportItsAnswer) {
    for (bool answer : {true, false}) {
        RecordingEffect effect;
        FakeEditor* editor = new FakeEditor(&effect, answer);
        effect.setEditor(editor);
        const VstIntPtr expected = answer ? 1 : 0;
        ERect* rect = nullptr;
        int window = 0;
        EXPECT_EQ(dispatch(effect, effEditGetRect, 0, 0, &rect), expected);
        EXPECT_EQ(rect, &editor->rect);
        EXPECT_EQ(dispatch(effect, effEditOpen, 0, 0, &window), expected);
        EXPECT_TRUE(editor->isOpen());
        EXPECT_EQ(dispatch(effect, effEditIdle), 0);
        EXPECT_EQ(dispatch(effect, effEditKeyDown, 'a', VKEY_SPACE, nullptr, 3.0f), expected);
        EXPECT_EQ(editor->lastKey.character, 'a');
        EXPECT_EQ(editor->lastKey.virt, VKEY_SPACE);
        EXPECT_EQ(editor->lastKey.modifier, MODIFIER_SHIFT | MODIFIER_ALTERNATE);
        EXPECT_EQ(dispatch(effect, effEditKeyUp, 'b', VKEY_ESCAPE, nullptr, 0.0f), expected);
        EXPECT_EQ(dispatch(effect, effSetEditKnobMode, 0, 2), expected);
        EXPECT_EQ(dispatch(effect, effEditClose), 0);
        EXPECT_FALSE(editor->isOpen());
        const std::vector<std::string> order = {"getRect", "open",         "idle", "onKeyDown",
                                                "onKeyUp", "setKnobMode2", "close"};
        EXPECT_EQ(editor->calls, order);
    }
}

TEST(EditorRouting, ModifierBitsThatAreNoByteCountAsNone) {
    RecordingEffect effect;
    FakeEditor* editor = new FakeEditor(&effect, true);
    effect.setEditor(editor);
    // None of these stands for a value from 0 to 255. Converting NaN or 1e30 straight to an
    // integer is undefined behaviour in C++, so the range has to be checked before the cast.
    for (float opt : {std::nanf(""), -1.0f, 256.0f, std::numeric_limits<float>::infinity(), 1e30f}) {
        dispatch(effect, effEditKeyDown, 0, 0, nullptr, opt);
        EXPECT_EQ(editor->lastKey.modifier, 0) << opt;
    }
}

TEST(EditorRouting, WithoutAnEditorEveryEditorOpcodeAnswersZero) {
    RecordingEffect effect;
    ERect* rect = reinterpret_cast<ERect*>(&effect);
    int window = 0;
    EXPECT_EQ(dispatch(effect, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(dispatch(effect, effEditOpen, 0, 0, &window), 0);
    EXPECT_EQ(dispatch(effect, effEditClose), 0);
    EXPECT_EQ(dispatch(effect, effEditIdle), 0);
    EXPECT_EQ(dispatch(effect, effEditKeyDown, 'a'), 0);
    EXPECT_EQ(dispatch(effect, effEditKeyUp, 'a'), 0);
    EXPECT_EQ(dispatch(effect, effSetEditKnobMode, 0, 1), 0);
}

TEST(EditorRouting, SetEditorKeepsTheHasEditorFlagAndTheEffectDeletesItsEditor) {
    bool deleted = false;
    {
        // The effect lives in an inner block so that its destructor has run by the time deleted is
        // checked.
        RecordingEffect effect;
        FakeEditor* editor = new FakeEditor(&effect, true, &deleted);
        effect.setEditor(editor);
        EXPECT_NE(effect.getAeffect()->flags & effFlagsHasEditor, 0);
        EXPECT_EQ(effect.getEditor(), editor);
        EXPECT_EQ(editor->getEffect(), &effect);
    }
    EXPECT_TRUE(deleted);

    RecordingEffect effect;
    FakeEditor editor(&effect, true);
    effect.setEditor(&editor);
    // This editor sits on the stack, so it is detached before the effect goes; otherwise the
    // effect's destructor would delete an object that did not come from new.
    effect.setEditor(nullptr);
    EXPECT_EQ(effect.getAeffect()->flags & effFlagsHasEditor, 0);
}

TEST(PlainEditor, BaseOperationsAnswerFalseAndTrackTheWindow) {
    AEffEditor editor;
    // Starts as a non-null pointer, so the check below proves that getRect writes null.
    ERect* rect = reinterpret_cast<ERect*>(&editor);
    EXPECT_FALSE(editor.getRect(&rect));
    EXPECT_EQ(rect, nullptr);
    int window = 0;
    EXPECT_FALSE(editor.open(&window));
    EXPECT_TRUE(editor.isOpen());
    editor.close();
    EXPECT_FALSE(editor.isOpen());
    VstKeyCode key{};
    EXPECT_FALSE(editor.onKeyDown(key));
    EXPECT_FALSE(editor.onKeyUp(key));
    EXPECT_FALSE(editor.onWheel(1.0f));
    EXPECT_FALSE(editor.setKnobMode(2));
    EXPECT_EQ(editor.getEffect(), nullptr);
}

struct RectCase {
    ERect sent;
    bool set;
};

TEST(HostDrawRect, OpcodeStoresTheRectangleAndAnyNonZeroCoordinateSetsIt) {
    // Most rows make a single coordinate non-zero, with negatives among them. A rule based on
    // positive width or height would fail here: {0, 3, 0, 0} has left 3 and right 0, yet counts as
    // set.
    const RectCase cases[] = {
        {{10, 20, 110, 220}, true}, {{0, 0, 0, 0}, false}, {{-5, 0, 0, 0}, true},
        {{0, 0, 0, -1}, true},      {{0, 3, 0, 0}, true},  {{0, 0, 7, 0}, true},
    };
    for (const RectCase& c : cases) {
        RecordingEffect effect;
        ERect sent = c.sent;
        // The stray index, value and opt show that they do not disturb the opcode, which takes its
        // rectangle from the pointer.
        EXPECT_EQ(dispatch(effect, effSetHostDrawRect, 99, 99, &sent, 9.0f), 1);
        // Filled with ones so that the all-zero row proves zeros are written out even when the
        // answer is false.
        ERect got{1, 1, 1, 1};
        EXPECT_EQ(effect.getHostDrawRect(&got), c.set);
        EXPECT_EQ(got.top, c.sent.top);
        EXPECT_EQ(got.left, c.sent.left);
        EXPECT_EQ(got.bottom, c.sent.bottom);
        EXPECT_EQ(got.right, c.sent.right);
    }
}

TEST(HostDrawRect, UnsetUntilSentKeptUntilReplacedAndNullIgnored) {
    RecordingEffect effect;
    ERect got{9, 9, 9, 9};
    EXPECT_FALSE(effect.getHostDrawRect(&got));
    EXPECT_EQ(got.top, 0);
    EXPECT_EQ(got.right, 0);
    ERect sent{1, 2, 3, 4};
    dispatch(effect, effSetHostDrawRect, 0, 0, &sent);
    // A null pointer answers 0 and leaves the stored rectangle alone, as left still being 2 shows
    // below.
    EXPECT_EQ(dispatch(effect, effSetHostDrawRect, 0, 0, nullptr), 0);
    EXPECT_TRUE(effect.getHostDrawRect(&got));
    EXPECT_EQ(got.left, 2);
    EXPECT_EQ(dispatch(effect, 1026, 0, 0, &sent), 0);
    ERect zero{0, 0, 0, 0};
    // Four zeros take the rectangle back: they replace the stored one, which then reads as unset.
    dispatch(effect, effSetHostDrawRect, 0, 0, &zero);
    EXPECT_FALSE(effect.getHostDrawRect(&got));
}

}  // namespace
