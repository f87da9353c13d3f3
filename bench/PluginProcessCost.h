#pragma once
// Thread CPU time of the plug-in's process call, the built module opened and driven as a
// host drives it (loaded at run time, every call through its AEffect record): 6 channels,
// blocks of 512, a fifth up on either path, with silent input, sustained denormal input, or
// tiny input just above the denormals (white noise of peak 2^-110: normal numbers whose
// products underflow, as a decaying signal passes through them).
// Shared by the Google Benchmark executable (native) and quarvel_plugin_denormals, which
// prints the same figures on both builds (the Windows one under wine).

namespace pluginbench {

// CPU milliseconds per second of audio: the fastest of a few rounds, since other work
// shares the machine.
struct DenormalCost {
    double silence;
    double denormal;
    double tiny;
    double ratio() const { return denormal / silence; }
    double tinyRatio() const { return tiny / silence; }
};

// Negative figures when the module cannot be opened.
DenormalCost denormalCost(float sampleRate, bool preserveFormants);

}  // namespace pluginbench
