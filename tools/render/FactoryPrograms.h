#pragma once
// The ten factory programs as the command-line renderer uses them: their names and the
// plain values of their normalised pitch, fine-tune and formant values.

#include <string>

namespace quarvelrender {

struct FactoryProgram {
    const char* name;
    float pitch;     // normalised, -12 .. 12 semitones
    float fineTune;  // normalised, -50 .. 50 cents
    float formant;   // on above 0.5
};

int factoryProgramCount();
const FactoryProgram& factoryProgram(int index);

// Plain values of a program, snapped to the parameters' steps.
float programSemitones(const FactoryProgram& p);
float programCents(const FactoryProgram& p);
bool programPreservesFormants(const FactoryProgram& p);

// Index of the program whose number (0 .. 9) or name (case-insensitive) is text; -1 if none.
int findFactoryProgram(const std::string& text);

}  // namespace quarvelrender
