#pragma once
// Channel layouts as libsndfile names them: one channel-map value (SF_CHANNEL_MAP_*) per
// channel, in file order. A WAV file marks its layout in the header (WAVE_FORMAT_EXTENSIBLE's
// channel mask); a FLAC file has the one its channel count fixes, which libsndfile neither
// reads nor lets a writer change.

#include <vector>

namespace quarvelrender {

// The layout a FLAC file of this many channels has (back surrounds where it has them).
std::vector<int> flacLayout(int channels);

// True when a FLAC file holds this layout: FLAC's own for the channel count, whose five- and
// six-channel layouts end in "back/surround" speakers, which side surrounds are too. An
// empty layout (none marked) fits any.
bool flacHolds(const std::vector<int>& layout);

}  // namespace quarvelrender
