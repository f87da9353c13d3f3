#pragma once
// The product's ten factory programs as the command-line renderer uses them: their names
// and plain values, and the look-up by number or name.

#include <string>

#include "tools/render/ProductTables.h"

namespace quarvelrender {

int factoryProgramCount();
const FactoryProgram& factoryProgram(int index);

float programSemitones(const FactoryProgram& p);
float programCents(const FactoryProgram& p);
bool programPreservesFormants(const FactoryProgram& p);

// Index of the program whose number (0 .. 9) or name (case-insensitive) is text; -1 if none.
int findFactoryProgram(const std::string& text);

}  // namespace quarvelrender
