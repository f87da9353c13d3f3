#pragma once
// Code points of a UTF-8 text; malformed bytes each give U+FFFD.

#include <cstdint>
#include <vector>

namespace VSTGUI {

std::vector<std::uint32_t> decodeUtf8(const char* text);

}  // namespace VSTGUI
