#include "platform/vstgui/AEffGUIEditor.h"

#include "platform/os/Clock.h"
#include "platform/os/Thread.h"
#include "platform/vst2/AudioEffectX.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"

#include <algorithm>

namespace {
// Controls call doIdleStuff while the mouse is held; passes closer together than this
// only yield a little time.
constexpr long kMinIdleInterval = 46;
constexpr unsigned long kShortWait = 4;
}  // namespace

// The base class stores the effect, which is why effect can be used here.
AEffGUIEditor::AEffGUIEditor(AudioEffect* effectToEdit) : AEffEditor(effectToEdit), rect{} {
    if (effect != nullptr) effect->setEditor(this);
    systemWindow = nullptr;
    // Dating the last pass one interval back lets the first doIdleStuff call run at once instead
    // of sleeping.
    m_nLastIdleTicks = getTicks() - kMinIdleInterval;
}

AEffGUIEditor::~AEffGUIEditor() = default;

bool AEffGUIEditor::getRect(ERect** out) {
    if (out != nullptr) *out = &rect;
    return true;
}

bool AEffGUIEditor::open(void* ptr) { return AEffEditor::open(ptr); }

// Does nothing while doIdleStuff is inside masterIdle, so an idle call arriving from there does
// not start a nested pass.
void AEffGUIEditor::idle() {
    if (m_bInIdleStuff) return;
    if (frame != nullptr) frame->idle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode) { return frame != nullptr && frame->onKeyDown(keyCode) > 0; }

bool AEffGUIEditor::onKeyUp(VstKeyCode& keyCode) { return frame != nullptr && frame->onKeyUp(keyCode) > 0; }

bool AEffGUIEditor::onWheel(float /*distance*/) { return false; }

bool AEffGUIEditor::setKnobMode(VstInt32 val) {
    knobMode = val;
    return true;
}

void AEffGUIEditor::setParameter(long /*index*/, float /*value*/) {}

void AEffGUIEditor::draw(ERect* area) {
    if (frame == nullptr) return;
    VSTGUI::CRect r;
    if (area != nullptr)
        r(area->left, area->top, area->right, area->bottom);
    else
        frame->getViewSize(r);
    // Zeroed first so that the values are defined even if nothing fills them in. The union then
    // takes the outer edge on each side: left 10 to right 20 joined with left 0 to right 15 gives
    // 0 to 20.
    ERect host{};
    if (effect != nullptr) effect->getHostDrawRect(&host);
    r.left = std::min<VSTGUI::CCoord>(r.left, host.left);
    r.top = std::min<VSTGUI::CCoord>(r.top, host.top);
    r.right = std::max<VSTGUI::CCoord>(r.right, host.right);
    r.bottom = std::max<VSTGUI::CCoord>(r.bottom, host.bottom);
    VSTGUI::CDrawContext* context = frame->createDrawContext();
    frame->drawRect(context, r);
    // Gives up this method's reference to the context once drawing is done.
    context->forget();
}

bool AEffGUIEditor::getHostDrawRect(ERect* out) { return effect != nullptr && effect->getHostDrawRect(out); }

void AEffGUIEditor::doIdleStuff() {
    if (m_bInIdleStuff) return;
    const long now = getTicks();
    // With the last pass at 1000, a call at 1030 sleeps briefly and returns, while one at 1046
    // does the full work.
    if (now - m_nLastIdleTicks < kMinIdleInterval) {
        wait(kShortWait);
        return;
    }
    m_nLastIdleTicks = now;
    idle();
    if (frame != nullptr) frame->dispatchPendingPaint();
    if (effect != nullptr) {
        // Set only around masterIdle: set any earlier, it would make the idle call above return
        // without doing anything.
        m_bInIdleStuff = true;
        effect->masterIdle();
        m_bInIdleStuff = false;
    }
}

// The gesture calls need an AudioEffectX. The cast yields null for any other effect and for a null
// one, and the gesture is then dropped.
void AEffGUIEditor::beginEdit(long index) {
    if (auto* effectX = dynamic_cast<AudioEffectX*>(effect)) effectX->beginEdit(static_cast<VstInt32>(index));
}

void AEffGUIEditor::endEdit(long index) {
    if (auto* effectX = dynamic_cast<AudioEffectX*>(effect)) effectX->endEdit(static_cast<VstInt32>(index));
}

long AEffGUIEditor::getTicks() { return os::clockMilliseconds(); }

void AEffGUIEditor::wait(unsigned long milliseconds) { os::sleepMilliseconds(milliseconds); }
