// The editor's life cycle: from resource to model, opening, closing and reloading.

#include "editor/CEditorBasis.h"

#include "editor/Cast256.h"
#include "editor/DescriptionKey.h"
#include "editor/XmlParser.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Resources.h"
#include "platform/os/Thread.h"
#include "platform/os/Win32Compat.h"
#include "platform/vst2/AudioEffect.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"
#include "shell/COpcodesBasis.h"
#include "shell/EditorInterfaces.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kProductCaption[] = "Quarvel6";

}  // namespace

CEditorBasis::CEditorBasis(AudioEffect* effectIn, COpcodesBasis* parameters, const UIResourceDescriptor* descriptor)
    : AEffGUIEditor(effectIn),
      m_pParser(nullptr),
      m_pParameters(parameters),
      m_nVstParameters(0),
      m_nControls(0),
      m_nControlRecords(0),
      m_nTrackOffset(0),
      m_bViewsBuilt(false),
      m_pControlRecords(nullptr),
      m_ppControls(nullptr),
      m_pContainers{},
      m_defaultFontColor(VSTGUI::kWhiteCColor),
      m_defaultBackColor(VSTGUI::kBlackCColor),
      m_nBackgroundId(0),
      m_bKeepBitmaps(false),
      m_bUseMeterPH(false),
      m_bReloadRequested(false),
      m_bTransparent(true),
      m_bBitmapsAlpha(true),
      m_bBitmapsLoaded(false),
      m_bHasDescriptor(descriptor != nullptr),
      m_nViewWriters(0) {
    if (descriptor != nullptr) m_descriptor = *descriptor;
    // This runs before a derived editor's constructor body, so a virtual call made back from
    // setEditor would reach this class's versions.
    if (effect != nullptr) effect->setEditor(this);
}

// When bitmaps are kept, close leaves the table filled, so it is released here as well. Virtual
// calls made from here stop at this class's versions, because the derived part is already gone.
CEditorBasis::~CEditorBasis() {
    // A host that deletes the effect with the window still open.
    if (frame != nullptr) close();
    freeControlRecords();
    delete m_pParser;
    m_pParser = nullptr;
    m_bitmapTable.release();
}

long CEditorBasis::initUserInterface() {
    if (!m_bHasDescriptor) {
        m_descriptor.firstId = -1;
        m_descriptor.mainId = -1;
        m_descriptor.lastId = -1;
        return 0;
    }
    // With flags 0 and no frame, a description is only parsed and its background id noted.
    for (int id = m_descriptor.firstId; id <= m_descriptor.lastId; ++id) {
        loadDescription(id, 0);
        if (id == m_descriptor.lastId) break;  // no wrap at the largest id
    }
    // The main description comes last, so that the parser and the background id are left with its
    // contents.
    loadDescription(m_descriptor.mainId, kLoadBitmaps | kLoadControls | kLoadParameters | kReplaceValues);
    takeSizeFromBackground();
    // The bitmaps were needed only for the editor's size; open loads them again.
    m_bitmapTable.release();
    return 0;
}

void CEditorBasis::setParameterData(int, void*, int, int) {}

void CEditorBasis::sampleRateChanged(float) {}

// A missing resource returns silently and leaves the editor's state as it was. The bytes are
// copied first because the resource is freed before they are deciphered.
void CEditorBasis::loadDescription(int resourceId, int flags) {
    os::ResourceBlock resource;
    if (!os::findResource(resourceId, "BINARY", resource)) return;
    std::string block(static_cast<const char*>(resource.data), resource.size);
    os::freeResource(resource);

    std::istringstream in(block);
    // The stream has its own copy by now, so the enciphered text need not stay in memory twice.
    block.clear();
    block.shrink_to_fit();
    std::ostringstream deciphered;
    decipherDescription(in, deciphered);
    std::istringstream text(deciphered.str());
    buildFromDescription(text, flags);
}

void CEditorBasis::decipherDescription(std::istream& in, std::ostream& out) {
    const Cast256Key key(kDescriptionKey);
    decipherStream(key, in, out);
}

// The result is 0 even when parsing fails, so callers cannot tell from it. A failure shows the
// message and keeps the previous background id, bitmaps, records and views.
long CEditorBasis::buildFromDescription(std::istream& in, int flags) {
    if (m_pParser == nullptr) m_pParser = new XmlParser();
    try {
        m_pParser->parse(in);
    } catch (...) {
        os::messageBox("Error 21", kProductCaption, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    m_nBackgroundId = m_pParser->getBackgroundId();

    if (flags & kLoadBitmaps) {
        // A negative count from the parser becomes 0, which leaves the table empty.
        std::vector<int> ids(static_cast<std::size_t>(std::max(m_pParser->getNumResources(), 0)));
        m_pParser->getResourceIds(ids.data(), static_cast<int>(ids.size()));
        m_bitmapTable.build(ids.data(), static_cast<int>(ids.size()), m_nBackgroundId, m_bBitmapsAlpha);
        takeSizeFromBackground();
    }
    if (flags & kLoadControls) {
        std::vector<ControlRecord> controls(static_cast<std::size_t>(std::max(m_pParser->getNumControls(), 0)));
        m_pParser->getControls(controls.data(), static_cast<int>(controls.size()));
        setControlRecords(controls.data(), static_cast<int>(controls.size()));
    }
    // The last argument is true when kReplaceValues is absent, meaning that the running values
    // stay.
    if ((flags & kLoadParameters) && m_pParameters != nullptr) {
        std::vector<ParameterRecord> parameters(static_cast<std::size_t>(std::max(m_pParser->getNumParameters(), 0)));
        m_pParser->getParameters(parameters.data(), static_cast<int>(parameters.size()));
        m_pParameters->loadRecords(parameters.data(), static_cast<int>(parameters.size()),
                                   (flags & kReplaceValues) == 0);
    }
    // This happens when a description is loaded with the window open, as in a reload. setParameter
    // must have left the views and their gestures must have ended before removeAll deletes them;
    // createControls then builds new ones from the current records.
    if (frame != nullptr) {
        withdrawViews();
        endOpenGestures();
        // Hidden views are no children of the frame; they go with it only when shown.
        showAllControls();
        frame->removeAll(true);
        createControls();
        frame->setDirty(true);
    }
    return 0;
}

// The count drops to 0 together with the arrays, so loops over the records and getControl stay off
// the freed memory.
void CEditorBasis::freeControlRecords() {
    delete[] m_pControlRecords;
    delete[] m_ppControls;
    m_pControlRecords = nullptr;
    m_ppControls = nullptr;
    m_nControlRecords = 0;
}

// The records are copied after the old array is freed, so they must not point into the editor's
// own array. Null records or a negative count leave zero-length arrays. The new view pointers
// start as null.
void CEditorBasis::setControlRecords(const ControlRecord* records, int count) {
    // The views stay with the frame; only the editor's array of them goes. A hidden view
    // goes back to the frame first, which alone can delete it then.
    withdrawViews();
    if (frame != nullptr) showAllControls();
    freeControlRecords();
    if (records == nullptr || count < 0) count = 0;
    m_pControlRecords = new ControlRecord[static_cast<std::size_t>(count)];
    m_ppControls = new VSTGUI::CControl*[static_cast<std::size_t>(count)]();
    std::copy_n(records, count, m_pControlRecords);
    m_nControlRecords = count;
    // These two fields are reset whatever the caller's records held.
    for (int i = 0; i < count; ++i) {
        m_pControlRecords[i].m_bNormalized = true;
        m_pControlRecords[i].m_bPolled = false;
    }
}

// The rectangle starts at 0,0, so a background of 600 by 400 gives right 600 and bottom 400. open
// builds the frame from these numbers.
bool CEditorBasis::takeSizeFromBackground() {
    const VSTGUI::CBitmap* background = m_bitmapTable.getBitmap(m_nBackgroundId);
    if (background == nullptr) return false;
    rect.top = 0;
    rect.left = 0;
    rect.right = static_cast<VstInt16>(background->getWidth());
    rect.bottom = static_cast<VstInt16>(background->getHeight());
    return true;
}

bool CEditorBasis::open(void* parentWindow) {
    // A second open without a close in between would leak the first frame.
    if (frame != nullptr) close();
    // There is no frame yet, so these loads only store bitmaps and records; the views are built
    // once, by createControls below. Kept bitmaps are loaded on the first open, since
    // initUserInterface released its own, and later opens read just the records.
    if (m_bHasDescriptor) {
        if (!m_bKeepBitmaps) {
            loadDescription(m_descriptor.mainId, kLoadBitmaps | kLoadControls);
        } else if (!m_bBitmapsLoaded) {
            loadDescription(m_descriptor.mainId, kLoadBitmaps | kLoadControls);
            m_bBitmapsLoaded = true;
        } else {
            loadDescription(m_descriptor.mainId, kLoadControls);
        }
    }
    // Needed here too because a load without kLoadBitmaps does not measure the background. The
    // rectangle must be set before the frame is created from it.
    takeSizeFromBackground();
    AEffEditor::open(parentWindow);

    const VSTGUI::CRect size(0, 0, rect.right, rect.bottom);
    frame = new VSTGUI::CFrame(size, parentWindow, this);
    frame->setTransparency(m_bTransparent);
    createControls();
    return true;
}

// Records whose view pointer is null are visited too, for instance right after setControlRecords,
// so an override of showControl must accept them.
void CEditorBasis::showAllControls() {
    for (int i = 0; i < m_nControlRecords; ++i) showControl(i);
}

void CEditorBasis::close() {
    withdrawViews();
    // A drag or a text entry cut short by the closing window still ends for the host.
    endOpenGestures();
    showAllControls();
    if (!m_bKeepBitmaps) m_bitmapTable.release();
    VSTGUI::CFrame* closing = frame;
    // The member is cleared before the deletion, so code that runs while the views are destroyed
    // finds no frame in the editor.
    frame = nullptr;
    delete closing;
    // The views went with the frame; the array keeps its size and no stale pointers.
    if (m_ppControls != nullptr) std::fill_n(m_ppControls, m_nControlRecords, nullptr);
    std::fill_n(m_pContainers, kMaxContainers, nullptr);
    AEffEditor::close();
}

void CEditorBasis::idle() {
    if (m_bReloadRequested) {
        withdrawViews();
        m_bitmapTable.release();
        // 0xF7 has the bits 1, 2 and 4 set, so bitmaps, controls and parameters are loaded, but
        // bit 8 is clear, so the running parameter values survive the reload.
        loadDescription(m_descriptor.mainId, 0xF7);
        m_bReloadRequested = false;
    }
    if (m_bViewsBuilt.load() && m_pParameters != nullptr) pollControls();
}

// The cast finds the key interface only if the plug-in's effect class also implements it; a null
// effect gives null as well, and the key is then reported as not handled.
bool CEditorBasis::onKeyDown(VstKeyCode& key) {
    if (auto* handler = dynamic_cast<IEditorKeyHandler*>(effect)) return handler->onEditorKeyDown(key);
    return false;
}

bool CEditorBasis::onWheel(float) { return false; }

void CEditorBasis::withdrawViews() {
    // The flag must fall before the count is read. In the other order a call could enter the views
    // after the count was seen at 0. Both use the default sequentially consistent ordering, which
    // this handshake relies on.
    m_bViewsBuilt.store(false);
    while (m_nViewWriters.load() != 0) os::yieldThread();
}

// After close the records remain but their view pointers are null, so a valid index can still
// return null.
VSTGUI::CControl* CEditorBasis::getControl(int index) const {
    if (index < 0 || index >= m_nControlRecords || m_ppControls == nullptr) return nullptr;
    return m_ppControls[index];
}

// Valid numbers are 0 to 63, the slots of the fixed array, whatever the number of records.
VSTGUI::CViewContainer* CEditorBasis::getContainer(int number) const {
    if (number < 0 || number >= kMaxContainers) return nullptr;
    return m_pContainers[number];
}
