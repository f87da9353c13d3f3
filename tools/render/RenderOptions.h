#pragma once
// Command line of quarvel-render.

#include <string>
#include <vector>

namespace quarvelrender {

struct RenderOptions {
    std::string input;   // empty: a short signal made in code
    std::string output;  // empty: derived from the input (or quarvel-demo.wav)
    float semitones = 0.0f;
    float cents = 0.0f;
    bool preserveFormants = true;
    int program = -1;  // factory program whose values were taken, -1 for none
    int blockSize = 512;
    std::string plugin;  // empty: the algorithm itself; else the plug-in module to host
    bool help = false;
    bool listPrograms = false;
    bool quiet = false;
};

// Parses the arguments (without the program name). On a bad command line returns false
// with a message in *error.
bool parseOptions(const std::vector<std::string>& args, RenderOptions* options, std::string* error);

std::string usageText();

// Output name for an input: "voice.wav" becomes "voice-quarvel.wav" (FLAC stays FLAC).
std::string defaultOutputFor(const std::string& input);

}  // namespace quarvelrender
