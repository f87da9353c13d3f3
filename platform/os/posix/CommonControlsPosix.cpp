#include "platform/os/CommonControls.h"

namespace os {

void initCommonControls() {}

}  // namespace os
