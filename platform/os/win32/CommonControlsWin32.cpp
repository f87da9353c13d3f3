/*
 * Registers the ICC_WIN95_CLASSES group, which covers tooltips, toolbars, list views and similar
 * controls.
 */
#include "platform/os/CommonControls.h"

#include "platform/os/Win32Compat.h"

#include <commctrl.h>

namespace os {

void initCommonControls() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

}  // namespace os
