#pragma once
// What the renderer takes from the product instead of stating it again: the ranges of its
// parameters, its factory programs and its version. They are read once from the product's
// effect, made as the plug-in module makes an instance: its editor reads the description
// into the parameter table, and the effect decodes its factory bank into the programs.

#include <string>
#include <vector>

namespace quarvelrender {

// The product's parameters, by their index in its table.
enum ProductParameter { kPitchParameter = 0, kFineTuneParameter = 1, kFormantParameter = 2 };

// Plain values, as the parameter table has them.
struct ParameterRange {
    float min;
    float max;
};

struct FactoryProgram {
    std::string name;  // whole, as the bank holds it (hosts see its first 23 characters)
    float semitones;
    float cents;
    bool preserveFormants;
};

ParameterRange parameterRange(ProductParameter parameter);
const std::vector<FactoryProgram>& productPrograms();
// The version field of the effect record.
int pluginVersion();

}  // namespace quarvelrender
