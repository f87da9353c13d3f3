/*
 * Reports a failed check in a blocking error box, then lets the caller continue.
 */
#include "shell/AssertMessage.h"

#include "platform/os/MessageBox.h"
#include "platform/os/Win32Compat.h"

void assertMessage(bool ok, const char* text, const char* caption) {
    if (ok) return;
    os::messageBox(text, caption != nullptr ? caption : "Assertion", MB_TOPMOST | MB_ICONERROR);
}
