#pragma once
// The words of the user-interface description: its element, attribute and value names and
// the control type names, shared by the reader (which matches them exactly) and the control
// factory (which matches type and style names in any letter case). A control is any element
// of a template; its element name is its type.

namespace description {

// Elements.
constexpr char kElementEncoding[] = "encoding";
constexpr char kElementParameters[] = "parameters";  // each child is one parameter
constexpr char kElementResources[] = "resources";
constexpr char kElementBitmap[] = "bitmap";  // the resource kinds, children of kElementResources
constexpr char kElementPng[] = "png";
constexpr char kElementCursor[] = "cursor";
constexpr char kElementIcon[] = "icon";
constexpr char kElementTemplate[] = "template";    // each child is one control
constexpr char kElementContainer[] = "container";  // a control too: a view container

// Attributes of the encoding.
constexpr char kAttributeFormat[] = "format";
constexpr char kAttributeLocale[] = "locale";
// Of parameters, resources, templates and controls.
constexpr char kAttributeName[] = "name";
// Of a parameter.
constexpr char kAttributeFriendlyName[] = "friendlyName";
constexpr char kAttributeLabel[] = "label";
constexpr char kAttributeMin[] = "min";
constexpr char kAttributeMax[] = "max";
constexpr char kAttributeStep[] = "step";
constexpr char kAttributeDefault[] = "default";
constexpr char kAttributeSize[] = "size";  // of a parameter: value bytes; of a control: "x,y,width,height"
constexpr char kAttributeTracks[] = "nTracks";
constexpr char kAttributeStyle[] = "style";  // of a parameter: host access; of a control: look and behaviour
// Of a resource.
constexpr char kAttributePath[] = "path";
constexpr char kAttributeId[] = "id";
// Of a template and a control.
constexpr char kAttributeBackground[] = "background";
// Of a control.
constexpr char kAttributeFontSize[] = "fontsize";
constexpr char kAttributeForegroundColor[] = "fgColor";
constexpr char kAttributeBackgroundColor[] = "bgColor";
constexpr char kAttributeHandle[] = "handle";
constexpr char kAttributeBackgroundOver[] = "backgroundOver";
constexpr char kAttributeHandleOver[] = "handleOver";
constexpr char kAttributeParameter[] = "parameter";
constexpr char kAttributeGroup[] = "group";
constexpr char kAttributeButtonText[] = "ButtonText";
constexpr char kAttributeToolTip[] = "ToolTip";
constexpr char kAttributeBase[] = "base";
constexpr char kAttributeDrawMode[] = "drawMode";
constexpr char kAttributeAlpha[] = "alpha";

// Attribute values: the encoding's format,
constexpr char kValueUtf8Format[] = "UTF8";
// parameter styles, in the order of their numbers (0, 1, 2; any other is 3).
constexpr char kValueAutomatable[] = "automatable";
constexpr char kValueControlable[] = "controlable";
constexpr char kValueExternal[] = "external";
// control styles,
constexpr char kValueStyleRight[] = "right";            // a horizontal slider's zero at the right
constexpr char kValueStyleTop[] = "top";                // a vertical slider's zero at the top
constexpr char kValueStyleHorizontal[] = "horizontal";  // a meter's LEDs along x
constexpr char kValueStyleNoMouse[] = "noMouse";        // the view takes no mouse
// a text control's background colour.
constexpr char kValueSystemColorBack[] = "SystemColorBack";

// Control types: the element names of a template's children.
constexpr char kTypeDial[] = "dial";
constexpr char kTypeKnob[] = "knob";
constexpr char kTypeLogKnob[] = "knob_log";
constexpr char kTypeWinButton[] = "WinButton";
constexpr char kTypeWinKickButton[] = "WinKickButton";
constexpr char kTypeWinCheckBox[] = "WinCheckBox";
constexpr char kTypeWinRadioButton[] = "WinRadioButton";
constexpr char kTypeDisplay[] = "display";
constexpr char kTypeEdit[] = "edit";
constexpr char kTypeTextEdit[] = "textEdit";
constexpr char kTypeHorizontalSlider[] = "HorizontalSlider";
constexpr char kTypeHSlider[] = "HSlider";
constexpr char kTypeVerticalSlider[] = "VerticalSlider";
constexpr char kTypeVSlider[] = "VSlider";
constexpr char kTypeAboutBox[] = "AboutBox";
constexpr char kTypeMeterLED[] = "MeterLED";
constexpr char kTypeAnimKnob[] = "AnimKnob";
constexpr char kTypeAnimLogKnob[] = "AnimKnob_Log";
constexpr char kTypeUser[] = "User";  // built by the product's editor itself
// ... and kElementContainer.

}  // namespace description
