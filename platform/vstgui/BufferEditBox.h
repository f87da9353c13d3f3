#pragma once
// An edit box without a native window: its text is all there is. Used where the frame
// has no window (no window system, or no parent window given).

#include "platform/vstgui/NativeEditBox.h"

namespace VSTGUI {

NativeEditBox* createBufferEditBox(const NativeEditBox::Appearance& appearance, std::function<void()> onDone);

}  // namespace VSTGUI
