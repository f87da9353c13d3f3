#include "platform/os/MessageBox.h"

#include <atomic>

namespace os {

int showNativeMessageBox(const char* text, const char* caption, unsigned int flags);

namespace {
// Tests install the hook before the code under test runs and remove it afterwards.
std::atomic<MessageBoxHook> g_hook{nullptr};
std::atomic<void*> g_hookUser{nullptr};
}  // namespace

MessageBoxHook setMessageBoxHook(MessageBoxHook hook, void* user) {
    g_hookUser.store(user);
    return g_hook.exchange(hook);
}

int messageBox(const char* text, const char* caption, unsigned int flags) {
    if (text == nullptr) text = "";
    if (caption == nullptr) caption = "";
    if (MessageBoxHook hook = g_hook.load()) return hook(g_hookUser.load(), text, caption, flags);
    return showNativeMessageBox(text, caption, flags);
}

}  // namespace os
