// The add* builders: single views for editors that place controls in code, not by the
// description. A built view goes into the frame when there is one; builders with an add
// flag only when it is set.

#include "editor/CEditorBasis.h"

#include "controls/CAboutBox.h"
#include "editor/BitmapExtent.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CButtons.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CKnob.h"
#include "platform/vstgui/CParamDisplay.h"
#include "platform/vstgui/CSlider.h"
#include "platform/vstgui/CTextEdit.h"

using VSTGUI::CBitmap;
using VSTGUI::CColor;
using VSTGUI::CControl;
using VSTGUI::CCoord;
using VSTGUI::CPoint;
using VSTGUI::CRect;

namespace {

// A rectangle from two corners, ordered.
CRect corners(CCoord left, CCoord top, CCoord right, CCoord bottom) {
    CRect r;
    r(left, top, right, bottom);
    return r;
}

}  // namespace

// Does nothing here. addAboutBox calls it after the box is made and before the box goes into the
// frame.
void CEditorBasis::aboutBoxHook(const CRect&, const CRect&, CColor, int, void*) {}

// Drops any fraction of the point's coordinates and leaves the work to the overload with integers.
void CEditorBasis::addOnOffButton(CControl*& view, const CPoint& point, int tag, int bitmapId) {
    addOnOffButton(view, static_cast<int>(point.h), static_cast<int>(point.v), tag, bitmapId);
}

// The bitmap holds two button states one above the other, so the view gets half its height: a 40
// by 60 bitmap makes a button of 40 by 30. The new view is handed back through the reference;
// without a frame the caller is left holding it.
void CEditorBasis::addOnOffButton(CControl*& view, int x, int y, int tag, int bitmapId) {
    CBitmap* bitmap = m_bitmapTable.getBitmap(bitmapId);
    view = new VSTGUI::COnOffButton(corners(x, y, x + widthOf(bitmap), y + heightOf(bitmap) / 2), this, tag, bitmap, 0);
    if (frame != nullptr) frame->addView(view);
}

void CEditorBasis::addKickButton(CControl*& view, const CPoint& point, int tag, int bitmapId) {
    addKickButton(view, static_cast<int>(point.h), static_cast<int>(point.v), tag, bitmapId);
}

// As with the on/off button, the bitmap is two images high. The height of one image is also passed
// on its own, since the button needs it to step from one image to the other.
void CEditorBasis::addKickButton(CControl*& view, int x, int y, int tag, int bitmapId) {
    CBitmap* bitmap = m_bitmapTable.getBitmap(bitmapId);
    const CCoord imageHeight = heightOf(bitmap) / 2;
    view = new VSTGUI::CKickButton(corners(x, y, x + widthOf(bitmap), y + imageHeight), this, tag, imageHeight, bitmap,
                                   CPoint(0, 0));
    if (frame != nullptr) frame->addView(view);
}

// The default bitmap serves as background and is read from the knob's own position. A knob at
// (100, 50) draws the part of the bitmap that starts at (100, 50), so it blends in where that
// bitmap also lies behind it.
void CEditorBasis::addKnob(CControl*& view, const CRect& area, int tag, int handleId) {
    view = new VSTGUI::CKnob(area, this, tag, m_bitmapTable.getDefaultBitmap(), m_bitmapTable.getBitmap(handleId),
                             CPoint(area.left, area.top));
    if (frame != nullptr) frame->addView(view);
}

void CEditorBasis::addKnob(CControl*& view, int x, int y, int width, int height, int tag, int handleId,
                           int backgroundId) {
    CBitmap* background = backgroundId == -1 ? m_bitmapTable.getDefaultBitmap() : m_bitmapTable.getBitmap(backgroundId);
    const bool larger = background != nullptr && background->getWidth() > width && background->getHeight() > height;
    view = new VSTGUI::CKnob(corners(x, y, x + width, y + height), this, tag, background,
                             m_bitmapTable.getBitmap(handleId), larger ? CPoint(x, y) : CPoint(0, 0));
    if (frame != nullptr) frame->addView(view);
}

void CEditorBasis::addAnimKnob(CControl*& view, const CRect& area, int tag, CBitmap* background, const CPoint& offset,
                               bool add) {
    const CCoord frameHeight = area.height();
    auto* knob =
        new VSTGUI::CAnimKnob(area, this, tag, frameCount(background, frameHeight), frameHeight, background, offset);
    knob->setTransparency(m_bTransparent);
    view = knob;
    if (add && frame != nullptr) frame->addView(view);
}

void CEditorBasis::addVerticalSlider(CControl*& view, int x, int y, int tag, int handleId, int backgroundId, bool add) {
    CBitmap* handle = m_bitmapTable.getBitmap(handleId);
    CBitmap* background = m_bitmapTable.getBitmap(backgroundId);
    const CCoord length = heightOf(background);
    auto* slider = new VSTGUI::CVerticalSlider(corners(x, y, x + widthOf(handle), y + length), this, tag, y,
                                               static_cast<long>(y + length - heightOf(handle)), handle, background,
                                               CPoint(0, 0), VSTGUI::kBottom);
    slider->setDrawTransparentHandle(true);
    slider->setFreeClick(false);
    view = slider;
    if (add && frame != nullptr) frame->addView(view);
}

// The vertical slider turned on its side: the background gives the width and the handle the
// height. With x 10, a background 200 wide and a handle 20 wide, the handle's left edge travels
// from 10 to 190, and kLeft puts the lowest value at the left.
void CEditorBasis::addHorizontalSlider(CControl*& view, int x, int y, int tag, int handleId, int backgroundId,
                                       bool add) {
    CBitmap* handle = m_bitmapTable.getBitmap(handleId);
    CBitmap* background = m_bitmapTable.getBitmap(backgroundId);
    const CCoord length = widthOf(background);
    auto* slider = new VSTGUI::CHorizontalSlider(corners(x, y, x + length, y + heightOf(handle)), this, tag, x,
                                                 static_cast<long>(x + length - widthOf(handle)), handle, background,
                                                 CPoint(0, 0), VSTGUI::kLeft);
    slider->setDrawTransparentHandle(true);
    slider->setFreeClick(false);
    view = slider;
    if (add && frame != nullptr) frame->addView(view);
}

// The display has no listener and is given no tag. Its text comes from the given function alone,
// which gets no user data here.
void CEditorBasis::addParamDisplay(CControl*& view, const CRect& area, VSTGUI::CParamDisplay::StringConvert convert) {
    auto* display = new VSTGUI::CParamDisplay(area, nullptr, 0);
    display->setFont(VSTGUI::kNormalFontVerySmall);
    display->setStringConvert(convert);
    view = display;
    if (frame != nullptr) frame->addView(view);
}

// Unlike addParamDisplay, this passes the display as its own user data, so that
// controlValueToString can reach the editor through the frame and hand it the tag. The tag is set
// separately because the constructor takes none.
void CEditorBasis::addDisplay(CControl*& view, const CRect& area, int tag, bool add) {
    auto* display = new VSTGUI::CParamDisplay(area, nullptr, 0);
    display->setFont(VSTGUI::kNormalFontVerySmall);
    display->setTag(tag);
    display->setStringConvert(controlValueToString, display);
    view = display;
    if (add && frame != nullptr) frame->addView(view);
}

void CEditorBasis::addTextEdit(CControl*& view, const CRect& area, int tag) {
    auto* edit = new VSTGUI::CTextEdit(area, this, tag, nullptr, nullptr, 0);
    edit->setFont(VSTGUI::kNormalFontVerySmall);
    // The edit field is its own user data, as controlEditToString expects. The conversion reaches
    // the editor only while the field is in a frame.
    edit->setTextEditConvert(controlEditToString, edit);
    view = edit;
    if (frame != nullptr) frame->addView(view);
}

// The box is not handed back to the caller. The two text areas, the colour and the value go to
// aboutBoxHook alone and do not affect the box built here.
void CEditorBasis::addAboutBox(const CRect& area, CBitmap* bitmap, const CRect& firstText, const CRect& secondText,
                               CColor colour, int value) {
    auto* box = new CAboutBox(area, this, 0, bitmap, CRect(0, 0, widthOf(bitmap), heightOf(bitmap)), CPoint(0, 0));
    aboutBoxHook(firstText, secondText, colour, value, nullptr);
    // The frame takes over the only reference to the box; without a frame it is released here, as
    // nobody else could do it.
    if (frame != nullptr)
        frame->addView(box);
    else
        box->forget();
}

void CEditorBasis::addAboutBox(const CRect& area, int bitmapId, const CRect& firstText, const CRect& secondText,
                               CColor colour, int value) {
    addAboutBox(area, m_bitmapTable.getBitmap(bitmapId), firstText, secondText, colour, value);
}
