/*
 * Supplies a tooltip without a native window: showing and hiding make no platform call.
 */
#include "platform/vstgui/TooltipWindow.h"

namespace VSTGUI {

namespace {
class RecordedTooltip : public TooltipWindow {
protected:
    void platformShow() override {}
    void platformHide() override {}
};
}  // namespace

TooltipWindow* TooltipWindow::create(CFrame& /*frame*/) { return new RecordedTooltip; }

}  // namespace VSTGUI
