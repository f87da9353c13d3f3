// quarvel-render: renders a WAV or FLAC file (or a short signal made in code) through
// Quarvel with a pitch, fine tune and formant switch or a factory program's values.

#include "tools/render/FactoryPrograms.h"
#include "tools/render/ProductTables.h"
#include "tools/render/RenderJob.h"
#include "tools/render/RenderOptions.h"

#include <signal.h>
#include <unistd.h>

#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace quarvelrender;
    // Past a file-size limit a write then fails with an error the renderer reports
    // (and cleans up after) instead of the process being killed.
    signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    RenderOptions options;
    std::string error;
    if (!parseOptions(args, &options, &error)) {
        std::cerr << "quarvel-render: " << error << "\n"
                  << "Try quarvel-render --help\n";
        return kExitUsage;
    }
    if (options.help) {
        std::cout << usageText();
        return kExitSuccess;
    }
    if (options.version) {
        std::cout << "quarvel-render, Quarvel plug-in version " << pluginVersion() << "\n";
        return kExitSuccess;
    }
    if (options.listPrograms) {
        for (int i = 0; i < factoryProgramCount(); ++i) {
            const FactoryProgram& p = factoryProgram(i);
            std::cout << i << "  " << p.name << ": pitch " << programSemitones(p) << ", fine tune " << programCents(p)
                      << ", formants " << (programPreservesFormants(p) ? "on" : "off") << "\n";
        }
        return kExitSuccess;
    }
    try {
        const int code = runRenderJob(options, std::cerr, &error, isatty(STDERR_FILENO) == 1);
        if (code != kExitSuccess) std::cerr << "quarvel-render: " << error << "\n";
        return code;
    } catch (const std::bad_alloc&) {
        std::cerr << "quarvel-render: not enough memory to render this file\n";
    } catch (const std::exception& e) {
        std::cerr << "quarvel-render: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "quarvel-render: the pitch engine could not be set up\n";
    }
    return kExitEngine;
}
