#pragma once
// Command line of quarvel-render.

#include <string>
#include <vector>

namespace quarvelrender {

struct RenderOptions {
    std::string input;   // empty: a short signal made in code
    std::string output;  // derived from the input (or quarvel-demo.wav) unless given
    bool outputGiven = false;
    float semitones = 0.0f;
    float cents = 0.0f;
    bool preserveFormants = true;
    int program = -1;  // factory program whose values were taken, -1 for none
    int blockSize = 512;
    std::string plugin;  // empty: the algorithm itself; else the plug-in module to host
    bool help = false;
    bool version = false;
    bool listPrograms = false;
    bool quiet = false;
};

// The factory program the demo signal is rendered with when no value is given.
extern const char* const kDemoProgram;

// Parses the arguments (without the program name). Options take their value as the next
// argument, after "=" (long ones) or attached (short ones: -p5); "--" ends the options.
// On a bad command line returns false with a message in *error.
bool parseOptions(const std::vector<std::string>& args, RenderOptions* options, std::string* error);

std::string usageText();

// Output name for an input: "voice.wav" becomes "voice-quarvel.wav" (FLAC stays FLAC).
std::string defaultOutputFor(const std::string& input);

// A number as people write one: optional sign, digits, optional decimal fraction (no
// exponent, hexadecimal, infinity or spaces). False for anything else.
bool parseDecimal(const std::string& text, double* value);

// on/off, yes/no, true/false, 1/0 in any case. False for anything else.
bool parseSwitch(const std::string& text, bool* value);

}  // namespace quarvelrender
