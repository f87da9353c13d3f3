#pragma once
// Rendering through the built plug-in module instead of the algorithm: the module is
// loaded as a host loads it, one instance is set up for the audio's channel count, sample
// rate and block size, and its reported latency is compensated like the algorithm's.

#include "tools/render/RenderJob.h"

#include <string>

namespace quarvelrender {

// False with a message in *error when the module cannot be loaded or gives no instance.
bool renderThroughPlugin(const std::string& modulePath, const Audio& in, float semitones, float cents,
                         bool preserveFormants, int blockSize, Audio* out, std::string* error,
                         void (*progress)(double fraction, void* context) = nullptr, void* context = nullptr);

}  // namespace quarvelrender
