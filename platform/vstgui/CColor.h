/*
 * A plain RGBA colour value with eight bits per channel, compared by content, and a set of
 * ready-made constants.
 */
#pragma once

namespace VSTGUI {

struct CColor {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    // Opaque by default, so CColor{} is solid black.
    unsigned char alpha = 255;

    bool operator==(const CColor& o) const {
        // Alpha counts too: kTransparentCColor and kWhiteCColor share their red, green and blue
        // but are not equal.
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const CColor& o) const { return !(*this == o); }
};

constexpr CColor MakeCColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255) {
    return CColor{r, g, b, a};
}

constexpr CColor kTransparentCColor{255, 255, 255, 0};
constexpr CColor kBlackCColor{0, 0, 0, 255};
constexpr CColor kWhiteCColor{255, 255, 255, 255};
constexpr CColor kGreyCColor{127, 127, 127, 255};
constexpr CColor kRedCColor{255, 0, 0, 255};
constexpr CColor kGreenCColor{0, 255, 0, 255};
constexpr CColor kBlueCColor{0, 0, 255, 255};
constexpr CColor kYellowCColor{255, 255, 0, 255};
constexpr CColor kMagentaCColor{255, 0, 255, 255};
constexpr CColor kCyanCColor{0, 255, 255, 255};

}  // namespace VSTGUI
