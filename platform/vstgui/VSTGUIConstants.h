#pragma once
// Values of the GUI kit's enumerations; the description and the host use the same numbers.

namespace VSTGUI {

// Mouse buttons and modifier keys as one bit set.
enum CButton : long {
    // Bits start at 1, so a left click with shift held is 2 | 16 = 18.
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,
    kAlt = 1 << 6,
    kApple = 1 << 7,
    kButton4 = 1 << 8,
    kButton5 = 1 << 9,
    kDoubleClick = 1 << 10
};

enum CKnobMode { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

enum CMouseEventResult {
    kMouseEventNotImplemented = 0,
    kMouseEventHandled = 1,
    kMouseEventNotHandled = 2,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents = 3
};

enum CMouseWheelAxis { kMouseWheelAxisX = 0, kMouseWheelAxisY };

enum CStyle : long {
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kShadowText = 1 << 2,
    kLeft = 1 << 3,
    kRight = 1 << 4,
    kTop = 1 << 5,
    kBottom = 1 << 6,
    k3DIn = 1 << 7,
    k3DOut = 1 << 8,
    kPopupStyle = 1 << 9,
    kCheckStyle = 1 << 10,
    // Shares a bit with kHorizontal: 1024 | 1 = 1025. A style masked with it must be compared with
    // the whole value, as a plain horizontal style also leaves a nonzero result.
    kMultipleCheckStyle = kCheckStyle | kHorizontal,
    kNoTextStyle = 1 << 11,
    kNoDrawStyle = 1 << 12,
    kDoubleClickStyle = 1 << 13,
    kNoFrame = 1 << 14
};

enum CHoriTxtAlign { kLeftText = 0, kCenterText, kRightText };

enum CTxtFace { kNormalFace = 0, kBoldFace = 1 << 0, kItalicFace = 1 << 1, kUnderlineFace = 1 << 2 };

enum CDrawStyle { kDrawStroked = 0, kDrawFilled, kDrawFilledAndStroked };

// Counted values, not bits: kAntialias is 3, the same as kOrMode | kXorMode.
enum CDrawMode { kCopyMode = 0, kOrMode, kXorMode, kAntialias };

enum CLineStyle { kLineSolid = 0, kLineOnOffDash };

// COnOffButton: when the listener hears of a click, relative to the repaint.
enum { kPreListenerUpdate = 0, kPostListenerUpdate = 1 };

using CViewAttributeID = unsigned int;

constexpr CViewAttributeID makeAttributeId(char a, char b, char c, char d) {
    return (static_cast<unsigned int>(static_cast<unsigned char>(a)) << 24) |
        (static_cast<unsigned int>(static_cast<unsigned char>(b)) << 16) |
        (static_cast<unsigned int>(static_cast<unsigned char>(c)) << 8) |
        static_cast<unsigned int>(static_cast<unsigned char>(d));
}

constexpr CViewAttributeID kCViewAttributeReferencePointer = makeAttributeId('c', 'v', 'r', 'p');
constexpr CViewAttributeID kCViewTooltipAttribute = makeAttributeId('c', 'v', 't', 't');

}  // namespace VSTGUI
