// Description reader and control factory on arbitrary input. The first byte picks the
// path: even, the rest is a description text (cut into up to three texts for one reader);
// odd, the rest is a resource, deciphered with the description key first. The model is
// then queried and a bitmap table built from its ids, as the editor does; and an editor
// reads the same texts, opens its window (offscreen), builds a view for every control
// record through the factory, takes every parameter's value, idles and draws. The
// product's bitmaps are embedded, so descriptions that name their ids get real ones.

#include "editor/CBitmapTable.h"
#include "editor/CEditorBasis.h"
#include "editor/Cast256.h"
#include "editor/DescriptionKey.h"
#include "editor/XmlParser.h"
#include "platform/os/MessageBox.h"
#include "platform/vstgui/CFrame.h"
#include "shell/COpcodesBasis.h"

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The factory reports records it cannot build well in message boxes: answered here.
int quietBox(void*, const char*, const char*, unsigned int) { return 0; }

// Parameters the editor's table holds at most; the description may define more.
constexpr int kMaxTableParameters = 256;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader prints a warning for every unknown parameter name.
    std::freopen("/dev/null", "w", stdout);
    os::setMessageBoxHook(quietBox, nullptr);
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

// The editor's own way through the texts and on into the control factory.
void buildViews(const std::vector<std::string>& texts, int parameterCount) {
    COpcodesBasis table(std::max(1, std::min(parameterCount, kMaxTableParameters)));
    CEditorBasis editor(nullptr, &table, nullptr);
    const int flags = CEditorBasis::kLoadBitmaps | CEditorBasis::kLoadControls | CEditorBasis::kLoadParameters |
        CEditorBasis::kReplaceValues;
    for (const std::string& text : texts) {
        std::istringstream in(text);
        editor.buildFromDescription(in, flags);
    }
    if (!editor.open(nullptr)) return;
    for (int i = 0; i < table.getCount(); ++i) editor.setParameter(i, table.getNormalized(i));
    editor.idle();
    if (editor.getFrame() != nullptr) editor.getFrame()->draw();
    editor.close();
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
    buildViews(texts, parser.getNumParameters());
    return 0;
}
