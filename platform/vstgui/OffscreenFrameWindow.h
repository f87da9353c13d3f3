#pragma once

#include "platform/vstgui/FrameWindow.h"

namespace VSTGUI {

// A frame without a native window: repaint requests gather into one area that the idle
// pass draws into the back buffer, where a message loop would deliver its paint message.
FrameWindow* createOffscreenFrameWindow(CFrame& frame);

}  // namespace VSTGUI
