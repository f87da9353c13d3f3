// Description reader on arbitrary input. The first byte picks the path: even, the rest is
// a description text (cut into up to three texts for one reader); odd, the rest is a
// resource, deciphered with the description key first. The model is then queried and a
// bitmap table built from its ids, as the editor does.

#include "editor/CBitmapTable.h"
#include "editor/Cast256.h"
#include "editor/DescriptionKey.h"
#include "editor/XmlParser.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader prints a warning for every unknown parameter name.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

namespace {

void parseAll(XmlParser& parser, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        std::istringstream in(text);
        try {
            parser.parse(in);
        } catch (const std::runtime_error&) {
        }
    }
}

void useModel(const XmlParser& parser) {
    std::vector<ParameterRecord> parameters(static_cast<std::size_t>(parser.getNumParameters()));
    parser.getParameters(parameters.data(), parser.getNumParameters());
    std::vector<ControlRecord> controls(static_cast<std::size_t>(parser.getNumControls()));
    parser.getControls(controls.data(), parser.getNumControls());
    std::vector<int> ids(static_cast<std::size_t>(parser.getNumResources()));
    parser.getResourceIds(ids.data(), parser.getNumResources());
    if (!ids.empty()) {
        CBitmapTable table;
        table.build(ids.data(), static_cast<int>(ids.size()), parser.getBackgroundId(), true);
        for (const ControlRecord& c : controls) {
            (void)table.getBitmap(c.m_nBackground);
            (void)table.getBitmap(c.m_nHandle);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> texts;
    if ((data[0] & 1) != 0) {
        std::istringstream in(rest);
        std::ostringstream out;
        decipherStream(Cast256Key(kDescriptionKey), in, out);
        texts.push_back(out.str());
    } else {
        const std::size_t first = rest.size() * ((data[0] >> 1) & 7) / 8;
        const std::size_t second = first + (rest.size() - first) * ((data[0] >> 4) & 7) / 8;
        texts.push_back(rest.substr(0, first));
        texts.push_back(rest.substr(first, second - first));
        texts.push_back(rest.substr(second));
    }
    XmlParser parser;
    parseAll(parser, texts);
    useModel(parser);
    return 0;
}
