#include "tools/render/RenderOptions.h"

#include "tools/render/FactoryPrograms.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace quarvelrender {

namespace {

bool parseNumber(const std::string& text, double lo, double hi, double* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    if (v < lo || v > hi) return false;
    *value = v;
    return true;
}

}  // namespace

std::string usageText() {
    std::string text =
        "Usage: quarvel-render [input.wav|input.flac] [options]\n"
        "Renders the input through Quarvel and writes the result. Without an input it\n"
        "renders a short vowel-like test signal made in code.\n"
        "\n"
        "  -o, --output FILE     output file (default: INPUT-quarvel.EXT, or quarvel-demo.wav)\n"
        "  -p, --pitch N         pitch in semitones, -12 .. 12 (default 0)\n"
        "  -f, --fine N          fine tune in cents, -50 .. 50 (default 0)\n"
        "      --formants on|off preserve the formants (default on)\n"
        "  -P, --program N|NAME  take pitch, fine tune and formants from a factory program\n"
        "      --list-programs   list the factory programs\n"
        "      --block N         block size in frames, 1 .. 8192 (default 512)\n"
        "      --plugin FILE     render through this plug-in module (Quarvel.so) as a host does\n"
        "  -q, --quiet           no progress display\n"
        "  -h, --help            this text\n";
    return text;
}

std::string defaultOutputFor(const std::string& input) {
    if (input.empty()) return "quarvel-demo.wav";
    const std::size_t slash = input.find_last_of("/\\");
    const std::size_t dot = input.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return input + "-quarvel.wav";
    return input.substr(0, dot) + "-quarvel" + input.substr(dot);
}

bool parseOptions(const std::vector<std::string>& args, RenderOptions* o, std::string* error) {
    bool pitchGiven = false, fineGiven = false, formantGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string* v) {
            if (i + 1 >= args.size()) {
                *error = "option " + a + " needs a value";
                return false;
            }
            *v = args[++i];
            return true;
        };
        std::string v;
        double number = 0.0;
        if (a == "-h" || a == "--help") {
            o->help = true;
        } else if (a == "--list-programs") {
            o->listPrograms = true;
        } else if (a == "-q" || a == "--quiet") {
            o->quiet = true;
        } else if (a == "-o" || a == "--output") {
            if (!value(&v)) return false;
            o->output = v;
        } else if (a == "-p" || a == "--pitch") {
            if (!value(&v)) return false;
            if (!parseNumber(v, -12.0, 12.0, &number)) {
                *error = "pitch must be a number of semitones from -12 to 12, not \"" + v + "\"";
                return false;
            }
            o->semitones = static_cast<float>(number);
            pitchGiven = true;
        } else if (a == "-f" || a == "--fine") {
            if (!value(&v)) return false;
            if (!parseNumber(v, -50.0, 50.0, &number)) {
                *error = "fine tune must be a number of cents from -50 to 50, not \"" + v + "\"";
                return false;
            }
            o->cents = static_cast<float>(number);
            fineGiven = true;
        } else if (a == "--formants") {
            if (!value(&v)) return false;
            if (v == "on" || v == "1" || v == "yes") {
                o->preserveFormants = true;
            } else if (v == "off" || v == "0" || v == "no") {
                o->preserveFormants = false;
            } else {
                *error = "--formants takes on or off, not \"" + v + "\"";
                return false;
            }
            formantGiven = true;
        } else if (a == "-P" || a == "--program") {
            if (!value(&v)) return false;
            const int index = findFactoryProgram(v);
            if (index < 0) {
                *error = "no factory program \"" + v + "\" (see --list-programs)";
                return false;
            }
            o->program = index;
        } else if (a == "--block") {
            if (!value(&v)) return false;
            if (!parseNumber(v, 1.0, 8192.0, &number) || number != std::floor(number)) {
                *error = "block size must be a whole number from 1 to 8192, not \"" + v + "\"";
                return false;
            }
            o->blockSize = static_cast<int>(number);
        } else if (a == "--plugin") {
            if (!value(&v)) return false;
            if (v.empty()) {
                *error = "--plugin needs the path of the plug-in module";
                return false;
            }
            o->plugin = v;
        } else if (!a.empty() && a[0] == '-' && a.size() > 1) {
            *error = "unknown option " + a;
            return false;
        } else if (o->input.empty()) {
            o->input = a;
        } else {
            *error = "only one input file can be given (\"" + o->input + "\" and \"" + a + "\")";
            return false;
        }
    }
    if (o->program >= 0) {
        if (pitchGiven || fineGiven || formantGiven) {
            *error = "a factory program sets pitch, fine tune and formants; give either the program or the values";
            return false;
        }
        const FactoryProgram& p = factoryProgram(o->program);
        o->semitones = programSemitones(p);
        o->cents = programCents(p);
        o->preserveFormants = programPreservesFormants(p);
    }
    if (o->output.empty()) o->output = defaultOutputFor(o->input);
    return true;
}

}  // namespace quarvelrender
