#include "tools/render/RenderOptions.h"

#include "tools/render/FactoryPrograms.h"
#include "tools/render/ProductTables.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quarvelrender {

// Looked up by name in parseOptions. If no factory program answers to it, the lookup gives a
// negative index and the demo is rendered with the default values, without an error.
const char* const kDemoProgram = "A quint up";

namespace {

// The cast to unsigned char matters: tolower is undefined for negative values, which a plain char
// can hold for bytes above 127.
std::string lower(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// Both bounds are allowed. On failure *value keeps what it had, so a caller must test the result
// before using the number.
bool inRange(const std::string& text, double lo, double hi, double* value) {
    double v = 0.0;
    if (!parseDecimal(text, &v) || v < lo || v > hi) return false;
    *value = v;
    return true;
}

// The block sizes the renderer hands over.
constexpr int kMinBlock = 1;
constexpr int kMaxBlock = 8192;

// A number as the texts of the renderer write it: -12, 50, 0.5.
std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string rangeText(ParameterRange range) {
    return numberText(static_cast<double>(range.min)) + " .. " + numberText(static_cast<double>(range.max));
}

// What the options of one command line have set so far.
struct Parse {
    RenderOptions* options;
    bool pitchGiven = false;
    bool fineGiven = false;
    bool formantGiven = false;
};

// Takes an option's value (empty for a flag); false with a message in *error.
using Handler = bool (*)(const std::string& value, Parse& parse, std::string* error);

// A flag sets its field of the options.
template <bool RenderOptions::*field>
bool takeFlag(const std::string&, Parse& parse, std::string*) {
    parse.options->*field = true;
    return true;
}

bool takeOutput(const std::string& v, Parse& parse, std::string* error) {
    if (v.empty()) {
        *error = "--output needs a file name";
        return false;
    }
    parse.options->output = v;
    parse.options->outputGiven = true;
    return true;
}

// A plain value on the parameter's range, as the product's table has it.
bool takeParameterValue(ProductParameter parameter, const char* what, const char* unit, const std::string& v,
                        float* value, std::string* error) {
    const ParameterRange range = parameterRange(parameter);
    double number = 0.0;
    if (!inRange(v, static_cast<double>(range.min), static_cast<double>(range.max), &number)) {
        *error = std::string(what) + " must be a number of " + unit + " from " +
            numberText(static_cast<double>(range.min)) + " to " + numberText(static_cast<double>(range.max)) +
            ", not \"" + v + "\"";
        return false;
    }
    *value = static_cast<float>(number);
    return true;
}

bool takePitch(const std::string& v, Parse& parse, std::string* error) {
    if (!takeParameterValue(kPitchParameter, "pitch", "semitones", v, &parse.options->semitones, error)) return false;
    parse.pitchGiven = true;
    return true;
}

bool takeFine(const std::string& v, Parse& parse, std::string* error) {
    if (!takeParameterValue(kFineTuneParameter, "fine tune", "cents", v, &parse.options->cents, error)) return false;
    parse.fineGiven = true;
    return true;
}

bool takeFormants(const std::string& v, Parse& parse, std::string* error) {
    if (!parseSwitch(v, &parse.options->preserveFormants)) {
        *error = "--formants takes on or off (yes/no, true/false, 1/0), not \"" + v + "\"";
        return false;
    }
    parse.formantGiven = true;
    return true;
}

bool takeProgram(const std::string& v, Parse& parse, std::string* error) {
    const int index = findFactoryProgram(v);
    if (index < 0) {
        *error = "no factory program \"" + v + "\" (see --list-programs)";
        return false;
    }
    parse.options->program = index;
    return true;
}

bool takeBlock(const std::string& v, Parse& parse, std::string* error) {
    double number = 0.0;
    if (!inRange(v, kMinBlock, kMaxBlock, &number) || number != std::floor(number)) {
        *error = "block size must be a whole number from " + std::to_string(kMinBlock) + " to " +
            std::to_string(kMaxBlock) + ", not \"" + v + "\"";
        return false;
    }
    parse.options->blockSize = static_cast<int>(number);
    return true;
}

bool takePlugin(const std::string& v, Parse& parse, std::string* error) {
    if (v.empty()) {
        *error = "--plugin needs the path of the plug-in module";
        return false;
    }
    parse.options->plugin = v;
    return true;
}

enum class Kind { Flag, Value };

struct OptionName {
    const char* shortName;  // "" when there is none
    const char* longName;
    Kind kind;
    Handler take;
};

const OptionName kOptions[] = {
    {"-h", "--help", Kind::Flag, &takeFlag<&RenderOptions::help>},
    {"", "--list-programs", Kind::Flag, &takeFlag<&RenderOptions::listPrograms>},
    {"-q", "--quiet", Kind::Flag, &takeFlag<&RenderOptions::quiet>},
    {"-o", "--output", Kind::Value, &takeOutput},
    {"-p", "--pitch", Kind::Value, &takePitch},
    {"-f", "--fine", Kind::Value, &takeFine},
    {"", "--formants", Kind::Value, &takeFormants},
    {"-P", "--program", Kind::Value, &takeProgram},
    {"", "--block", Kind::Value, &takeBlock},
    {"", "--plugin", Kind::Value, &takePlugin},
    {"", "--version", Kind::Flag, &takeFlag<&RenderOptions::version>},
};

// The option an argument names, by its long name; with the value written into it, if any.
const OptionName* findOption(const std::string& arg, std::string* attached, bool* hasAttached) {
    *hasAttached = false;
    for (const OptionName& o : kOptions) {
        // The "=" is part of the comparison, so "--pitch=5" gives "5" while "--pitchx" does not
        // match. "--pitch=" counts as an attached empty value, so the next argument is not
        // consumed. Long names cannot be abbreviated.
        const std::string longName = o.longName;
        if (arg == longName) return &o;
        if (arg.compare(0, longName.size() + 1, longName + "=") == 0) {
            *attached = arg.substr(longName.size() + 1);
            *hasAttached = true;
            return &o;
        }
        // Everything after the two characters is the value: "-p-5" gives "-5", but "-p=5" gives
        // "=5", which the number check refuses. A flag with more text, such as "-qh", matches
        // nothing, so flags cannot be bundled.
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

// The shape is checked by hand first because strtod alone would also take exponents, hexadecimal,
// "inf" and leading spaces.
bool parseDecimal(const std::string& text, double* value) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    // Digits are counted on both sides of the point, so "5." and ".5" pass while "." and "-" fail.
    if (digits == 0 || i != text.size()) return false;
    *value = std::strtod(text.c_str(), nullptr);
    // A very long run of digits overflows to infinity in strtod and is refused here. *value has
    // been overwritten by then.
    return std::isfinite(*value);
}

// *value changes only on success; parseOptions relies on this when it passes the option field
// itself.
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
        "renders a short sung vowel made in code, a fifth up (+" +
        demo +
        " semitones) unless\n"
        "values are given.\n"
        "It reads WAV (PCM or float, also RF64) and FLAC files of 1 to 6 channels and\n"
        "writes WAV or FLAC, by the output name, with the input's channels, channel\n"
        "layout, sample rate, length and sample format. It never writes over its input.\n"
        "\n"
        "  -o, --output FILE     output file (default: INPUT-quarvel.EXT, or quarvel-demo.wav)\n"
        "  -p, --pitch N         pitch in semitones, " +
        rangeText(parameterRange(kPitchParameter)) +
        " (default 0; the demo\n"
        "                        without an input renders +" +
        demo +
        ")\n"
        "  -f, --fine N          fine tune in cents, " +
        rangeText(parameterRange(kFineTuneParameter)) +
        " (default 0)\n"
        "      --formants on|off preserve the formants (default on), see below\n"
        "  -P, --program N|NAME  take pitch, fine tune and formants from a factory program\n"
        "      --list-programs   list the factory programs\n"
        "      --block N         block size in frames, " +
        std::to_string(kMinBlock) + " .. " + std::to_string(kMaxBlock) +
        " (default 512)\n"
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
    // A dot before the last separator belongs to a folder: in "takes.v2/voice" the dot is at 5 and
    // the slash at 8, so the suffix goes at the end instead of splitting the folder name.
    const std::size_t slash = input.find_last_of("/\\");
    const std::size_t dot = input.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return input + "-quarvel.wav";
    return input.substr(0, dot) + "-quarvel" + input.substr(dot);
}

bool parseOptions(const std::vector<std::string>& args, RenderOptions* o, std::string* error) {
    Parse parse{o};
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
        if (option->kind == Kind::Flag && attached) {
            *error = "option " + std::string(option->longName) + " takes no value";
            return false;
        }
        if (option->kind == Kind::Value && !attached) {
            if (i + 1 >= args.size()) {
                *error = "option " + a + " needs a value";
                return false;
            }
            v = args[++i];
        }
        if (!option->take(v, parse, error)) return false;
    }
    const bool valuesGiven = parse.pitchGiven || parse.fineGiven || parse.formantGiven;
    if (o->program >= 0) {
        if (valuesGiven) {
            *error = "a factory program sets pitch, fine tune and formants; give either the program or the values";
            return false;
        }
    } else if (o->input.empty() && !valuesGiven) {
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
