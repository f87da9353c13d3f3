/*
 * Hooks message boxes for the object's lifetime, copying each into a list and returning the preset
 * answer. The destructor clears the hook instead of restoring an earlier one, so captures must not
 * overlap.
 */
#include "tests/support/MessageBoxCapture.h"

#include "platform/os/MessageBox.h"

namespace testsupport {

MessageBoxCapture::MessageBoxCapture(int answer) : m_nAnswer(answer) { os::setMessageBoxHook(&hook, this); }

MessageBoxCapture::~MessageBoxCapture() { os::setMessageBoxHook(nullptr, nullptr); }

int MessageBoxCapture::hook(void* user, const char* text, const char* caption, unsigned int flags) {
    auto* self = static_cast<MessageBoxCapture*>(user);
    self->m_boxes.push_back({text, caption, flags});
    return self->m_nAnswer;
}

}  // namespace testsupport
