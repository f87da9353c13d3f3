// quarvel-render: renders a WAV or FLAC file (or a short signal made in code) through
// Quarvel with a pitch, fine tune and formant switch or a factory program's values.

#include "tools/render/FactoryPrograms.h"
#include "tools/render/RenderJob.h"
#include "tools/render/RenderOptions.h"

#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace quarvelrender;
    std::vector<std::string> args(argv + 1, argv + argc);
    RenderOptions options;
    std::string error;
    if (!parseOptions(args, &options, &error)) {
        std::cerr << "quarvel-render: " << error << "\n" << "Try quarvel-render --help\n";
        return 1;
    }
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    if (options.listPrograms) {
        for (int i = 0; i < factoryProgramCount(); ++i) {
            const FactoryProgram& p = factoryProgram(i);
            std::cout << i << "  " << p.name << ": pitch " << programSemitones(p) << ", fine tune "
                      << programCents(p) << ", formants " << (programPreservesFormants(p) ? "on" : "off") << "\n";
        }
        return 0;
    }
    try {
        const int code = runRenderJob(options, std::cerr, &error);
        if (code != 0) std::cerr << "quarvel-render: " << error << "\n";
        return code;
    } catch (const std::bad_alloc&) {
        std::cerr << "quarvel-render: not enough memory for this file\n";
    } catch (const std::exception& e) {
        std::cerr << "quarvel-render: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "quarvel-render: the pitch engine could not be set up\n";
    }
    return 4;
}
