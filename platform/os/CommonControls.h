#pragma once
// The system's common controls. On Windows the window classes of the common-controls
// library (the tooltip pop-ups of native buttons among them) must be registered in the
// process before such a window is made; elsewhere there are no such windows and this does
// nothing. Any thread; registering again is harmless.

namespace os {

void initCommonControls();

}  // namespace os
