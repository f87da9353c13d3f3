#pragma once
// Message boxes of the system. Every box first passes a process-wide hook, so tests can
// capture text, caption and flags (under wine with a display a real box never returns).

namespace os {

// Returns the box's answer; installed by tests, null otherwise.
using MessageBoxHook = int (*)(void* user, const char* text, const char* caption, unsigned int flags);

// Installs (or with null, removes) the hook; returns the previous one.
MessageBoxHook setMessageBoxHook(MessageBoxHook hook, void* user);

// Shows a box without owner window (MessageBoxA on Windows, stderr elsewhere) unless the
// hook takes it. Null text or caption count as empty.
int messageBox(const char* text, const char* caption, unsigned int flags);

}  // namespace os
