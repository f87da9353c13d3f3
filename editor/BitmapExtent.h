#pragma once
// Bitmap sizes as the view builders use them: a missing bitmap measures 0.

#include "platform/vstgui/CBitmap.h"

inline VSTGUI::CCoord widthOf(const VSTGUI::CBitmap* bitmap) { return bitmap != nullptr ? bitmap->getWidth() : 0; }
inline VSTGUI::CCoord heightOf(const VSTGUI::CBitmap* bitmap) { return bitmap != nullptr ? bitmap->getHeight() : 0; }

// Film-strip frames of the background for frames of the given height; one without either.
inline long frameCount(const VSTGUI::CBitmap* background, VSTGUI::CCoord frameHeight) {
    if (background == nullptr || frameHeight <= 0) return 1;
    const long frames = static_cast<long>(background->getHeight() / frameHeight);
    return frames > 0 ? frames : 1;
}
