#include "platform/vstgui/OffscreenFrameWindow.h"

namespace VSTGUI {

// No window system here: every frame draws offscreen.
FrameWindow* FrameWindow::create(CFrame& frame, void* /*parentWindow*/, CCoord /*width*/, CCoord /*height*/) {
    return createOffscreenFrameWindow(frame);
}

}  // namespace VSTGUI
