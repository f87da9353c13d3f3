#pragma once
// The control factory's table from the description's type names to view builders, and the
// builders: private to the editor base (CEditorBasisFactory.cpp places the views,
// ControlBuilders.cpp builds them). User-interface thread only.

#include "editor/CEditorBasis.h"
#include "platform/vstgui/CParamDisplay.h"
#include "platform/vstgui/CPoint.h"
#include "platform/vstgui/CRect.h"

#include <climits>

// The edge an extent (any sign) away from an edge, stopped at the int range: a record's
// place and size may be any numbers, and their sum must not wrap.
inline int edgeAfter(int edge, long long extent) {
    const long long far = edge + extent;
    return far > INT_MAX ? INT_MAX : (far < INT_MIN ? INT_MIN : static_cast<int>(far));
}

// One builder per control type of the description. Each makes the record's view into the
// slot it is given (or leaves it null) and answers whether the type was handled.
struct CEditorBasis::ControlBuilders {
    // What every builder needs to know of the control it builds.
    struct Site {
        CEditorBasis& editor;
        ControlRecord& record;
        VSTGUI::CControl*& view;
        int tag;        // the record's position
        int parameter;  // -1 for none
        VSTGUI::CBitmap* background;
        VSTGUI::CBitmap* handle;
        VSTGUI::CBitmap* templateBackground;
        int x;
        int y;
        int width;
        int height;
        int right;  // x + width, y + height, within the int range
        int bottom;
        VSTGUI::CRect area;
        // One pixel narrower and lower: where the text fields draw.
        VSTGUI::CRect textArea;
        // The control's place in the template background, which a view without a bitmap
        // of its own draws its part of.
        VSTGUI::CPoint placeInTemplate;
        // Its background is the template's: text views draw their part of it.
        bool borrowsTemplate;
        bool hasParameter;
        // The bound parameter's normalised default, 0 without one.
        float defaultValue;
    };
    using Builder = bool (*)(const Site& site, int variant);
    struct ControlType {
        const char* name;  // matched in any letter case
        Builder build;
        int variant;  // what the builder makes of its kind (scale, axis, button type)
    };

    static bool knob(const Site& site, int scale);
    static bool nativeButton(const Site& site, int buttonType);
    static bool display(const Site& site, int);
    static bool numberEdit(const Site& site, int);
    static bool textEdit(const Site& site, int);
    static bool slider(const Site& site, int axis);
    static bool aboutBox(const Site& site, int);
    static bool meter(const Site& site, int);
    static bool animKnob(const Site& site, int);
    static bool animLogKnob(const Site& site, int);
    // The product's editor builds these itself: nothing here.
    static bool userControl(const Site& site, int);
    static bool container(const Site& site, int);

    // The text views' font and colours, and their place in a borrowed template background.
    static void dressText(const Site& site, VSTGUI::CParamDisplay* text);
    static const ControlType* find(const char* type);

    static const ControlType kTypes[];
};
