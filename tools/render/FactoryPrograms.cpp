/*
 * Keeps the factory programs in a constant table and answers questions about them. A program's
 * number is its position in that table; findFactoryProgram turns user text into such a number,
 * factoryProgram turns the number into an entry, and the program functions convert the entry's
 * normalised values to plain ones.
 */
#include "tools/render/FactoryPrograms.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace quarvelrender {

namespace {

// Reordering the rows changes the numbers users type. The count follows the table by itself.
const FactoryProgram kPrograms[] = {
    {"Default", 0.5f, 0.5f, 1.0f},
    {"Female becomes secret agent", 0.41666669f, 0.0f, 0.0f},
    {"Cartoon Mouse", 1.0f, 0.5f, 0.0f},
    {"Booo !", 0.0f, 0.5f, 0.0f},
    {"Sore throat", 0.0f, 0.5f, 1.0f},
    {"A third higher", 0.66666669f, 0.5f, 1.0f},
    {"Breathless", 1.0f, 0.5f, 1.0f},
    {"Slightly detuned", 0.5f, 0.81999999f, 1.0f},
    {"A quint up", 0.79166669f, 0.5f, 1.0f},
    {"A quint down", 0.20833334f, 0.5f, 1.0f},
};

// Normalised value to plain on a range with whole steps.
float plain(float normalised, float lo, float hi) {
    // Adding 0.5 before floor rounds to the nearest whole step and absorbs float error: 0.79166669
    // on -12..12 is just above 7 and gives 7, and 0.20833334 gives -7.
    return std::floor(lo + normalised * (hi - lo) + 0.5f);
}

bool sameIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    // Both texts must end together, or "A quint" would match a longer name.
    return i == a.size() && b[i] == '\0';
}

}  // namespace

int factoryProgramCount() { return static_cast<int>(sizeof(kPrograms) / sizeof(kPrograms[0])); }

// The index must lie in 0 to factoryProgramCount() - 1; findFactoryProgram's -1 has to be handled
// first.
const FactoryProgram& factoryProgram(int index) { return kPrograms[index]; }

float programSemitones(const FactoryProgram& p) { return plain(p.pitch, -12.0f, 12.0f); }
float programCents(const FactoryProgram& p) { return plain(p.fineTune, -50.0f, 50.0f); }
bool programPreservesFormants(const FactoryProgram& p) { return p.formant > 0.5f; }

int findFactoryProgram(const std::string& text) {
    if (!text.empty() && text.size() <= 2) {
        char* end = nullptr;
        const long n = std::strtol(text.c_str(), &end, 10);
        // The whole text must be a number, so "5x" is refused while "07" means 7. A number out of
        // range falls through to the names.
        if (end && *end == '\0' && n >= 0 && n < factoryProgramCount()) return static_cast<int>(n);
    }
    for (int i = 0; i < factoryProgramCount(); ++i)
        if (sameIgnoringCase(text, kPrograms[i].name)) return i;
    return -1;
}

}  // namespace quarvelrender
