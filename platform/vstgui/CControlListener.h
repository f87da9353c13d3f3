#pragma once

namespace VSTGUI {

class CControl;

// Hears of the changes a user makes to a control.
class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    // A non-zero answer swallows the mouse-down that carried the modifier.
    virtual long controlModifierClicked(CControl* /*control*/, long /*button*/) { return 0; }
    virtual void controlBeginEdit(CControl* /*control*/) {}
    virtual void controlEndEdit(CControl* /*control*/) {}
};

}  // namespace VSTGUI
