/*
 * Blocks the calling thread until the user answers the box.
 */
#include "platform/os/Win32Compat.h"

namespace os {

int showNativeMessageBox(const char* text, const char* caption, unsigned int flags) {
    return MessageBoxA(nullptr, text, caption, flags);
}

}  // namespace os
