#pragma once
// The framework's editor. It reads the enciphered user-interface description from the
// module's resources, hands its parameter definitions to the parameter table, keeps its
// control records and, while the host shows the window, its bitmaps and a frame with one
// view per control record, bound to the parameters in both directions.
//
// Threads: everything runs on the host's user-interface thread [main thread] except
// setParameter [any thread], which comes wherever the host sets parameters, the audio
// thread included. setParameter takes
// no lock and never waits; the user-interface thread withdraws the views (and waits for a
// running setParameter to leave them) before it deletes or replaces them.

#include "editor/CBitmapTable.h"
#include "editor/ControlRecord.h"
#include "editor/UIResourceDescriptor.h"
#include "platform/vstgui/AEffGUIEditor.h"
#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CControlListener.h"
#include "platform/vstgui/CParamDisplay.h"
#include "platform/vstgui/CRect.h"
#include "shell/EditorInterfaces.h"

#include <atomic>
#include <iosfwd>
#include <vector>

namespace VSTGUI {
class CBitmap;
class CControl;
class CViewContainer;
}  // namespace VSTGUI

class AudioEffect;
class COpcodesBasis;
class XmlParser;

class CEditorBasis : public AEffGUIEditor, public VSTGUI::CControlListener, public IFrameworkEditor {
public:
    // Load flags of loadDescription and buildFromDescription.
    enum LoadFlags {
        kLoadBitmaps = 1,     // bitmap table and editor size from the background bitmap
        kLoadControls = 2,    // the control records
        kLoadParameters = 4,  // the parameter records into the parameter table
        kReplaceValues = 8,   // with kLoadParameters: the description's values replace the running ones
    };
    static constexpr int kMaxContainers = 64;
    // Bytes of the texts that the value and edit converters write.
    static constexpr int kControlTextSize = 256;

    // The descriptor may be null; the editor keeps its own copy.
    CEditorBasis(AudioEffect* effect, COpcodesBasis* parameters, const UIResourceDescriptor* descriptor);
    ~CEditorBasis() override;
    CEditorBasis(const CEditorBasis&) = delete;
    CEditorBasis& operator=(const CEditorBasis&) = delete;

    // [main thread]
    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    bool onKeyDown(VstKeyCode& key) override;
    bool onWheel(float distance) override;
    // [any thread]
    void setParameter(long index, float value) override;

    // [main thread] from here on
    virtual long initUserInterface();
    void setParameterData(int index, void* data, int size, int offset) override;
    virtual void setControlRecords(const ControlRecord* records, int count);
    virtual void hideControl(int index);
    virtual void showControl(int index);
    void sampleRateChanged(float sampleRate) override;
    virtual void loadDescription(int resourceId, int flags);
    virtual void formatControlValue(float value, char* text, int tag);
    virtual void convertEditText(const char* input, char* text, int tag);
    virtual int getControlParameter(int tag);
    virtual int beginEditControl(int tag);
    virtual int endEditControl(int tag);

    virtual void addOnOffButton(VSTGUI::CControl*& view, const VSTGUI::CPoint& point, int tag, int bitmapId);
    virtual void addOnOffButton(VSTGUI::CControl*& view, int x, int y, int tag, int bitmapId);
    virtual void addKickButton(VSTGUI::CControl*& view, const VSTGUI::CPoint& point, int tag, int bitmapId);
    virtual void addKickButton(VSTGUI::CControl*& view, int x, int y, int tag, int bitmapId);
    virtual void addKnob(VSTGUI::CControl*& view, const VSTGUI::CRect& area, int tag, int handleId);
    virtual void addKnob(VSTGUI::CControl*& view, int x, int y, int width, int height, int tag, int handleId,
                         int backgroundId);
    virtual void addAnimKnob(VSTGUI::CControl*& view, const VSTGUI::CRect& area, int tag, VSTGUI::CBitmap* background,
                             const VSTGUI::CPoint& offset, bool add);
    virtual void addVerticalSlider(VSTGUI::CControl*& view, int x, int y, int tag, int handleId, int backgroundId,
                                   bool add);
    virtual void addHorizontalSlider(VSTGUI::CControl*& view, int x, int y, int tag, int handleId, int backgroundId,
                                     bool add);
    virtual void addParamDisplay(VSTGUI::CControl*& view, const VSTGUI::CRect& area,
                                 VSTGUI::CParamDisplay::StringConvert convert);
    virtual void addDisplay(VSTGUI::CControl*& view, const VSTGUI::CRect& area, int tag, bool add);
    virtual void addTextEdit(VSTGUI::CControl*& view, const VSTGUI::CRect& area, int tag);
    virtual void addAboutBox(const VSTGUI::CRect& area, VSTGUI::CBitmap* bitmap, const VSTGUI::CRect& firstText,
                             const VSTGUI::CRect& secondText, VSTGUI::CColor colour, int value);
    virtual void addAboutBox(const VSTGUI::CRect& area, int bitmapId, const VSTGUI::CRect& firstText,
                             const VSTGUI::CRect& secondText, VSTGUI::CColor colour, int value);

    virtual bool createControls();
    virtual void aboutBoxHook(const VSTGUI::CRect& firstText, const VSTGUI::CRect& secondText, VSTGUI::CColor colour,
                              int value, void* data);
    virtual bool createControl(int x, int y, int width, int height, int index, int parameter,
                               VSTGUI::CBitmap* background, VSTGUI::CBitmap* handle);
    virtual void setTrackOffset(int offset);
    virtual void decipherDescription(std::istream& in, std::ostream& out);

    // The kit's editor interface: a control's own edit gestures carry its tag. The host
    // hears one begin and one end per gesture on a parameter, however the control nests
    // them (see beginGesture).
    void beginEdit(long tag) override;
    void endEdit(long tag) override;

    void valueChanged(VSTGUI::CControl* control) override;
    // The gestures of controls that reach no frame (the native buttons).
    void controlBeginEdit(VSTGUI::CControl* control) override;
    void controlEndEdit(VSTGUI::CControl* control) override;

    long buildFromDescription(std::istream& in, int flags);
    // The tag of the first record with that name (any letter case), -1 when none.
    int getControlTagByName(const char* name) const;

    // Read access for the plug-in and for tests.
    int getNumControls() const { return m_nControls; }
    int getNumControlRecords() const { return m_nControlRecords; }
    const ControlRecord* getControlRecords() const { return m_pControlRecords; }
    // The view of a record, null where it built none or outside the records.
    VSTGUI::CControl* getControl(int index) const;
    VSTGUI::CViewContainer* getContainer(int number) const;
    bool areViewsBuilt() const { return m_bViewsBuilt.load(); }
    int getBackgroundId() const { return m_nBackgroundId; }
    int getTrackOffset() const { return m_nTrackOffset.load(); }
    const CBitmapTable& getBitmapTable() const { return m_bitmapTable; }
    const UIResourceDescriptor& getDescriptor() const { return m_descriptor; }
    bool hasDescriptor() const { return m_bHasDescriptor; }
    COpcodesBasis* getParameterTable() const { return m_pParameters; }

protected:
    // The effective parameter of a record: its parameter plus the track offset when the
    // parameter has tracks; -1 for none.
    int effectiveParameter(const ControlRecord& record) const;
    // The editor rectangle and the frame size from the template background; false (and
    // nothing changed) without that bitmap.
    bool takeSizeFromBackground();
    // The polling pass of the idle call.
    void pollControls();
    // Makes every hidden view a child of the frame again.
    void showAllControls();
    // Stops setParameter from touching the views and waits until a running call left them.
    void withdrawViews();
    // A gesture on host-automated parameter p: the host hears its begin when the first of
    // nested begins comes and its end with the last end. Other parameters are ignored.
    void beginGesture(int parameter);
    void endGesture(int parameter);
    // Ends every gesture still open: the views that would have ended them are going.
    void endOpenGestures();
    // The value the plug-in will hold for normalised x: within 0..1, snapped to the steps.
    float heldValue(int parameter, float x) const;
    // The record's tooltip as UTF-8 (out holds kToolTipSize bytes); false when none.
    bool toolTipText(const ControlRecord& record, char* out) const;
    static constexpr int kToolTipSize = 512;

    XmlParser* m_pParser;
    CBitmapTable m_bitmapTable;
    COpcodesBasis* m_pParameters;
    int m_nVstParameters;
    int m_nControls;
    int m_nControlRecords;
    // Read by setParameter on the host's audio thread too.
    std::atomic<int> m_nTrackOffset;
    std::atomic<bool> m_bViewsBuilt;
    ControlRecord* m_pControlRecords;
    VSTGUI::CControl** m_ppControls;
    VSTGUI::CViewContainer* m_pContainers[kMaxContainers];
    VSTGUI::CColor m_defaultFontColor;
    VSTGUI::CColor m_defaultBackColor;
    int m_nBackgroundId;
    bool m_bKeepBitmaps;
    bool m_bUseMeterPH;
    bool m_bReloadRequested;
    bool m_bTransparent;
    bool m_bBitmapsAlpha;
    bool m_bBitmapsLoaded;
    bool m_bHasDescriptor;
    UIResourceDescriptor m_descriptor;

private:
    // The builders of the description's control types, one per type name
    // (ControlBuilders.h).
    struct ControlBuilders;

    // The view of a native-button record ("WinButton" and its siblings).
    VSTGUI::CControl* createNativeButton(const VSTGUI::CRect& area, int index, const ControlRecord& record,
                                         int buttonType, const char* toolTip);
    void freeControlRecords();

    // setParameter calls inside the views right now.
    std::atomic<int> m_nViewWriters;
    // Nesting depth of the open gesture of each host-automated parameter.
    std::vector<int> m_gestureDepth;
};

// Reads "r,g,b,a" (each the low 8 bits of its number); an empty text gives the fallback.
VSTGUI::CColor& parseColor(VSTGUI::CColor& out, const char* text, VSTGUI::CColor fallback);

// Installed in the text controls with the control itself as user data; they reach the
// editor through the control's frame.
void controlValueToString(float value, char* text, void* userData);
void controlEditToString(char* input, char* text, void* userData);
