#pragma once
// Quarvel's editor bitmaps, drawn in code so that every one can be made again.

#include "tools/bitmaps/Canvas.h"

#include <string>
#include <vector>

namespace artwork {

struct Fonts {
    const Font& regular;
    const Font& bold;
};

struct Picture {
    std::string fileName;
    int width;
    int height;
    std::vector<unsigned char> rgba;
};

// Editor size; the about splash covers it whole.
constexpr int kPanelWidth = 320;
constexpr int kPanelHeight = 250;
// Film-strip knobs: square frames stacked top to bottom.
constexpr int kKnobSize = 64;
constexpr int kPitchKnobFrames = 49;     // two frames per semitone over -12..+12
constexpr int kFineTuneKnobFrames = 51;  // one frame per two cents over -50..+50

std::vector<Picture> drawAll(const Fonts& fonts);

}  // namespace artwork
