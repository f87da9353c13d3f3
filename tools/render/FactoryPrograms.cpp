#include "tools/render/FactoryPrograms.h"

#include <cctype>
#include <cstdlib>

namespace quarvelrender {

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

int factoryProgramCount() { return static_cast<int>(productPrograms().size()); }

const FactoryProgram& factoryProgram(int index) { return productPrograms()[static_cast<std::size_t>(index)]; }

float programSemitones(const FactoryProgram& p) { return p.semitones; }
float programCents(const FactoryProgram& p) { return p.cents; }
bool programPreservesFormants(const FactoryProgram& p) { return p.preserveFormants; }

int findFactoryProgram(const std::string& text) {
    if (!text.empty() && text.size() <= 2) {
        char* end = nullptr;
        const long n = std::strtol(text.c_str(), &end, 10);
        if (end && *end == '\0' && n >= 0 && n < factoryProgramCount()) return static_cast<int>(n);
    }
    for (int i = 0; i < factoryProgramCount(); ++i)
        if (sameIgnoringCase(text, factoryProgram(i).name)) return i;
    return -1;
}

}  // namespace quarvelrender
