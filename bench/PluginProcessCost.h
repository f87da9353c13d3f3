#pragma once
// Thread CPU time of the plug-in's process call, the built module opened and driven as a
// host drives it (loaded at run time, every call through its AEffect record): 6 channels,
// blocks of 512, a fifth up on either path, with silent or with sustained denormal input.
// Shared by the Google Benchmark executable (native) and quarvel_plugin_denormals, which
// prints the same figures on both builds (the Windows one under wine).

namespace pluginbench {

// CPU milliseconds per second of audio: the fastest of a few rounds, since other work
// shares the machine.
struct DenormalCost {
    double silence;
    double denormal;
    double ratio() const { return denormal / silence; }
};

// Negative figures when the module cannot be opened.
DenormalCost denormalCost(float sampleRate, bool preserveFormants);

}  // namespace pluginbench
