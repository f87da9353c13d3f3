#pragma once
// Writes a bitmap's pixels as a PNG file, so tools and tests can look at what a frame
// drew offscreen.

#include <cstdint>
#include <vector>

namespace VSTGUI {

class CBitmap;

// RGBA with straight (not premultiplied) colour; empty on failure.
std::vector<unsigned char> encodeBitmapPng(const CBitmap& bitmap);
bool writeBitmapPng(const CBitmap& bitmap, const char* path);

}  // namespace VSTGUI
