/*
 * Backs the edit box with a text buffer and leaves the frame unused.
 */
#include "platform/vstgui/BufferEditBox.h"

namespace VSTGUI {

NativeEditBox* NativeEditBox::create(CFrame& /*frame*/, const Appearance& appearance, std::function<void()> onDone) {
    return createBufferEditBox(appearance, std::move(onDone));
}

}  // namespace VSTGUI
