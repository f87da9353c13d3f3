#pragma once
// The product's parameters as its user-interface description defines them, for the tests
// and fuzz targets that set the product up without reading the description, and single
// records made the same way: every one comes from the table's own definition step.

#include <vector>

#include "shell/COpcodesBasis.h"
#include "shell/ParameterRecord.h"

namespace shelltest {

// Pitch, fine tune and formant preservation: automatable, one step, the host's names the
// description's.
inline void defineProductParameters(COpcodesBasis& table) {
    table.defineParameter(0, 0.0f, -12.0f, 12.0f, 1.0f, "semi", "Pitch", nullptr, 0, 1, 4);
    table.defineParameter(1, 0.0f, -50.0f, 50.0f, 1.0f, "cents", "FineTune", nullptr, 0, 1, 4);
    table.defineParameter(2, 1.0f, 0.0f, 1.0f, 1.0f, "", "Formants", nullptr, 0, 1, 4);
}

// An automatable one-float parameter at the index (0 or above), as the table defines it.
inline ParameterRecord makeRecord(int index, const char* name, const char* label, float min, float max, float step,
                                  float defaultValue) {
    COpcodesBasis scratch(index + 1);
    scratch.defineParameter(index, defaultValue, min, max, step, label, name, nullptr, 0, 1, 4);
    return *scratch.getRecord(index);
}

inline std::vector<ParameterRecord> productRecords() {
    COpcodesBasis scratch(3);
    defineProductParameters(scratch);
    return {*scratch.getRecord(0), *scratch.getRecord(1), *scratch.getRecord(2)};
}

}  // namespace shelltest
