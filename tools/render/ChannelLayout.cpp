#include "tools/render/ChannelLayout.h"

#include <sndfile.h>

#include <algorithm>

namespace quarvelrender {

std::vector<int> flacLayout(int channels) {
    const int L = SF_CHANNEL_MAP_LEFT, R = SF_CHANNEL_MAP_RIGHT, C = SF_CHANNEL_MAP_CENTER, LFE = SF_CHANNEL_MAP_LFE;
    const int BL = SF_CHANNEL_MAP_REAR_LEFT, BR = SF_CHANNEL_MAP_REAR_RIGHT;
    switch (channels) {
        case 1: return {SF_CHANNEL_MAP_MONO};
        case 2: return {L, R};
        case 3: return {L, R, C};
        case 4: return {L, R, BL, BR};
        case 5: return {L, R, C, BL, BR};
        case 6: return {L, R, C, LFE, BL, BR};
        default: return {};
    }
}

bool flacHolds(const std::vector<int>& layout) {
    if (layout.empty()) return true;
    const int channels = static_cast<int>(layout.size());
    // A mono WAV marks its one channel as the centre.
    if (channels == 1) return layout[0] == SF_CHANNEL_MAP_MONO || layout[0] == SF_CHANNEL_MAP_CENTER;
    std::vector<int> own = flacLayout(channels);
    if (layout == own) return true;
    if (channels < 5) return false;
    std::replace(own.begin(), own.end(), static_cast<int>(SF_CHANNEL_MAP_REAR_LEFT),
                 static_cast<int>(SF_CHANNEL_MAP_SIDE_LEFT));
    std::replace(own.begin(), own.end(), static_cast<int>(SF_CHANNEL_MAP_REAR_RIGHT),
                 static_cast<int>(SF_CHANNEL_MAP_SIDE_RIGHT));
    return layout == own;
}

}  // namespace quarvelrender
