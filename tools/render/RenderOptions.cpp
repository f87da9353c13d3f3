#include "tools/render/RenderOptions.h"

#include "tools/render/FactoryPrograms.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace quarvelrender {

const char* const kDemoProgram = "A quint up";

namespace {

std::string lower(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

bool inRange(const std::string& text, double lo, double hi, double* value) {
    double v = 0.0;
    if (!parseDecimal(text, &v) || v < lo || v > hi) return false;
    *value = v;
    return true;
}

enum class Kind { Flag, Value };

struct OptionName {
    const char* shortName;  // "" when there is none
    const char* longName;
    Kind kind;
};

const OptionName kOptions[] = {
    {"-h", "--help", Kind::Flag},        {"", "--list-programs", Kind::Flag}, {"-q", "--quiet", Kind::Flag},
    {"-o", "--output", Kind::Value},     {"-p", "--pitch", Kind::Value},      {"-f", "--fine", Kind::Value},
    {"", "--formants", Kind::Value},     {"-P", "--program", Kind::Value},    {"", "--block", Kind::Value},
    {"", "--plugin", Kind::Value},       {"", "--version", Kind::Flag},
};

// The option an argument names, by its long name; with the value written into it, if any.
const OptionName* findOption(const std::string& arg, std::string* attached, bool* hasAttached) {
    *hasAttached = false;
    for (const OptionName& o : kOptions) {
        const std::string longName = o.longName;
        if (arg == longName) return &o;
        if (arg.compare(0, longName.size() + 1, longName + "=") == 0) {
            *attached = arg.substr(longName.size() + 1);
            *hasAttached = true;
            return &o;
        }
        const std::string shortName = o.shortName;
        if (shortName.empty() || arg.compare(0, 2, shortName) != 0) continue;
        if (arg.size() == 2) return &o;
        if (o.kind == Kind::Value) {
            *attached = arg.substr(2);
            *hasAttached = true;
            return &o;
        }
    }
    return nullptr;
}

}  // namespace

bool parseDecimal(const std::string& text, double* value) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    if (digits == 0 || i != text.size()) return false;
    *value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(*value);
}

bool parseSwitch(const std::string& text, bool* value) {
    const std::string t = lower(text);
    if (t == "on" || t == "yes" || t == "true" || t == "1") {
        *value = true;
        return true;
    }
    if (t == "off" || t == "no" || t == "false" || t == "0") {
        *value = false;
        return true;
    }
    return false;
}

std::string usageText() {
    const std::string demo =
        std::to_string(static_cast<int>(programSemitones(factoryProgram(findFactoryProgram(kDemoProgram)))));
    std::string text =
        "Usage: quarvel-render [input.wav|input.flac] [options]\n"
        "Renders the input through Quarvel and writes the result. Without an input it\n"
        "renders a short sung vowel made in code, a fifth up (+" + demo + " semitones) unless\n"
        "values are given.\n"
        "It reads WAV (PCM or float, also RF64) and FLAC files of 1 to 6 channels and\n"
        "writes WAV or FLAC, by the output name, with the input's channels, channel\n"
        "layout, sample rate, length and sample format. It never writes over its input.\n"
        "\n"
        "  -o, --output FILE     output file (default: INPUT-quarvel.EXT, or quarvel-demo.wav)\n"
        "  -p, --pitch N         pitch in semitones, -12 .. 12 (default 0; the demo\n"
        "                        without an input renders +" + demo + ")\n"
        "  -f, --fine N          fine tune in cents, -50 .. 50 (default 0)\n"
        "      --formants on|off preserve the formants (default on), see below\n"
        "  -P, --program N|NAME  take pitch, fine tune and formants from a factory program\n"
        "      --list-programs   list the factory programs\n"
        "      --block N         block size in frames, 1 .. 8192 (default 512)\n"
        "      --plugin FILE     render through this plug-in module (a path, e.g.\n"
        "                        build/render/shell/Quarvel.so) as a host does\n"
        "  -q, --quiet           no progress display\n"
        "      --version         the version the plug-in reports to hosts\n"
        "  -h, --help            this text\n"
        "Values go after the option, after = (--pitch=5) or attached (-p5); -- ends the\n"
        "options. Switches take on/off, yes/no, true/false or 1/0.\n"
        "\n"
        "Formants:\n"
        "  on   the voice keeps its character (no chipmunk or giant): for one voice or one\n"
        "       instrument rich in harmonics. All channels share one pitch analysis, so\n"
        "       the channels of a file should carry that one source.\n"
        "  off  pitch and formants move together, like a tape played faster or slower:\n"
        "       for pure tones, chords, mixes and files whose channels differ.\n"
        "\n"
        "Exit codes: 0 done, 1 usage (bad command line), 2 input (unreadable or not\n"
        "WAV/FLAC), 3 output (cannot be written), 4 plug-in module or memory.\n";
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
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool looksLikeOption = !optionsEnded && a.size() > 1 && a[0] == '-';
        if (looksLikeOption && a == "--") {
            optionsEnded = true;
            continue;
        }
        if (!looksLikeOption) {
            if (!o->input.empty()) {
                *error = "only one input file can be given (\"" + o->input + "\" and \"" + a + "\")";
                return false;
            }
            o->input = a;
            continue;
        }
        std::string v;
        bool attached = false;
        const OptionName* option = findOption(a, &v, &attached);
        if (option == nullptr) {
            *error = "unknown option " + a;
            return false;
        }
        const std::string name = option->longName;
        if (option->kind == Kind::Flag && attached) {
            *error = "option " + name + " takes no value";
            return false;
        }
        if (option->kind == Kind::Value && !attached) {
            if (i + 1 >= args.size()) {
                *error = "option " + a + " needs a value";
                return false;
            }
            v = args[++i];
        }
        double number = 0.0;
        if (name == "--help") {
            o->help = true;
        } else if (name == "--version") {
            o->version = true;
        } else if (name == "--list-programs") {
            o->listPrograms = true;
        } else if (name == "--quiet") {
            o->quiet = true;
        } else if (name == "--output") {
            if (v.empty()) {
                *error = "--output needs a file name";
                return false;
            }
            o->output = v;
            o->outputGiven = true;
        } else if (name == "--pitch") {
            if (!inRange(v, -12.0, 12.0, &number)) {
                *error = "pitch must be a number of semitones from -12 to 12, not \"" + v + "\"";
                return false;
            }
            o->semitones = static_cast<float>(number);
            pitchGiven = true;
        } else if (name == "--fine") {
            if (!inRange(v, -50.0, 50.0, &number)) {
                *error = "fine tune must be a number of cents from -50 to 50, not \"" + v + "\"";
                return false;
            }
            o->cents = static_cast<float>(number);
            fineGiven = true;
        } else if (name == "--formants") {
            if (!parseSwitch(v, &o->preserveFormants)) {
                *error = "--formants takes on or off (yes/no, true/false, 1/0), not \"" + v + "\"";
                return false;
            }
            formantGiven = true;
        } else if (name == "--program") {
            const int index = findFactoryProgram(v);
            if (index < 0) {
                *error = "no factory program \"" + v + "\" (see --list-programs)";
                return false;
            }
            o->program = index;
        } else if (name == "--block") {
            if (!inRange(v, 1.0, 8192.0, &number) || number != std::floor(number)) {
                *error = "block size must be a whole number from 1 to 8192, not \"" + v + "\"";
                return false;
            }
            o->blockSize = static_cast<int>(number);
        } else if (name == "--plugin") {
            if (v.empty()) {
                *error = "--plugin needs the path of the plug-in module";
                return false;
            }
            o->plugin = v;
        }
    }
    if (o->program >= 0) {
        if (pitchGiven || fineGiven || formantGiven) {
            *error = "a factory program sets pitch, fine tune and formants; give either the program or the values";
            return false;
        }
    } else if (o->input.empty() && !pitchGiven && !fineGiven && !formantGiven) {
        // The demo shows what the effect does: a shift that is heard.
        o->program = findFactoryProgram(kDemoProgram);
    }
    if (o->program >= 0) {
        const FactoryProgram& p = factoryProgram(o->program);
        o->semitones = programSemitones(p);
        o->cents = programCents(p);
        o->preserveFormants = programPreservesFormants(p);
    }
    if (o->output.empty()) o->output = defaultOutputFor(o->input);
    return true;
}

}  // namespace quarvelrender
