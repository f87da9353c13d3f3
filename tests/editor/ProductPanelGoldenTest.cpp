// The product editor's whole panel, opened through the host's editor opcode and drawn
// offscreen, compared with a committed image: a control that moves, resizes, loses its
// bitmap or its colours changes the picture. QUARVEL_UPDATE_GOLDEN=1 rewrites the image;
// look at it before committing.

#include "tests/editor/EditorTestHost.h"

#include "editor/MXQuarvelEditor.h"
#include "platform/vstgui/CFrame.h"
#include "shell/MXQuarvelPlugIn.h"
#include "tests/support/MessageBoxCapture.h"
#include "tests/vstgui/KitTestSupport.h"

#include <gtest/gtest.h>

#ifndef _WIN32
// The panel's texts go through the platform's font engine and its buttons are the kit's
// stand-ins: the image holds FreeType's rendering of them, hence the text images'
// tolerance and no Windows run.
TEST(ProductPanel, MatchesItsGoldenImage) {
    editortest::clearHostCalls();
    testsupport::MessageBoxCapture boxes;
    auto* plugin = new MXQuarvelPlugIn(editortest::hostCallback, &createProductEditor);
    plugin->initInstance();
    AEffect* effect = plugin->getAeffect();
    auto* editor = dynamic_cast<MXQuarvelEditor*>(plugin->getEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    // Values away from the defaults, so that the knobs' frames and the fields' texts show.
    effect->setParameter(effect, 0, (5.0f + 12.0f) / 24.0f);     // +5 semitones
    effect->setParameter(effect, 1, (-20.0f + 50.0f) / 100.0f);  // -20 cents
    effect->setParameter(effect, 2, 1.0f);                       // formants kept

    VSTGUI::CFrame* frame = editor->getFrame();
    ASSERT_NE(frame, nullptr);
    frame->draw();
    ASSERT_NE(frame->getBackBuffer(), nullptr);
    kittest::expectMatchesGolden(*frame->getBackBuffer(), QUARVEL_GOLDEN_DIR, "product_panel", 96, 60);
    EXPECT_TRUE(boxes.boxes().empty());

    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    editortest::clearHostCalls();
}
#endif
