#include "tests/editor/EditorTestHost.h"

#include "platform/vstgui/CView.h"
#include "platform/vstgui/VSTGUIConstants.h"

#include <cstdio>
#include <sstream>

namespace editortest {

namespace {
std::vector<HostCall> g_calls;
}

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    // Answered before the push, so version queries do not upset the call counts that tests
    // compare.
    if (opcode == audioMasterVersion) return 2400;
    g_calls.push_back(HostCall{opcode, index, opt});
    return 0;
}

const std::vector<HostCall>& hostCalls() { return g_calls; }

// Returns copies in call order, so the result survives a later clearHostCalls, unlike the
// reference from the overload above.
std::vector<HostCall> hostCalls(VstInt32 opcode) {
    std::vector<HostCall> found;
    for (const HostCall& call : g_calls) {
        if (call.opcode == opcode) found.push_back(call);
    }
    return found;
}

void clearHostCalls() { g_calls.clear(); }

TestPlugIn::TestPlugIn(int count, int automated)
    : CPluginBasis(hostCallback, 2, 2, CCONST('E', 'd', 'T', 's'), automated, count, 1) {
    m_pParameters = new COpcodesBasis(count);
}

TestPlugIn::~TestPlugIn() {
    delete m_pParameters;
    // The base destructor runs after this body, and nulling keeps it from seeing a dangling
    // pointer.
    m_pParameters = nullptr;
}

void TestPlugIn::setParameter(VstInt32 index, float value) {
    setCalls.emplace_back(index, value);
    CPluginBasis::setParameter(index, value);
}

TestEditor::TestEditor(AudioEffect* effectIn, COpcodesBasis* parameters, const UIResourceDescriptor* descriptor)
    : CEditorBasis(effectIn, parameters, descriptor) {}

void TestEditor::loadDescription(int resourceId, int flags) {
    loads.emplace_back(resourceId, flags);
    CEditorBasis::loadDescription(resourceId, flags);
}

long TestEditor::build(const std::string& text, int flags) {
    std::istringstream in(text);
    return buildFromDescription(in, flags);
}

long TestProductEditor::build(const std::string& text, int flags) {
    std::istringstream in(text);
    return buildFromDescription(in, flags);
}

std::string description(const std::string& parameters, const std::string& controls,
                        const std::string& templateBackground) {
    return "<encoding format=\"UTF8\" locale=\"en\"/>\n"
           "<parameters>" +
        parameters +
        "</parameters>\n"
        "<resources>"
        "<png name=\"background\" id=\"1001\"/>"
        "<png name=\"strip\" id=\"1002\"/>"
        "<png name=\"strip2\" id=\"1003\"/>"
        "<png name=\"about\" id=\"1004\"/>"
        "</resources>\n"
        "<template name=\"T\" background=\"" +
        templateBackground + "\">\n" + controls + "</template>\n";
}

std::string parameter(const std::string& name, float min, float max, float step, float fallback,
                      const std::string& style, const std::string& extra) {
    char numbers[160];
    // %g drops trailing zeros, so -12.0f is written as -12 and 0.5f as 0.5.
    std::snprintf(numbers, sizeof numbers, "min=\"%g\" max=\"%g\" step=\"%g\" default=\"%g\"", static_cast<double>(min),
                  static_cast<double>(max), static_cast<double>(step), static_cast<double>(fallback));
    return "<parameter name=\"" + name + "\" " + numbers + " style=\"" + style + "\" " + extra + "/>";
}

std::string toolTipOf(const VSTGUI::CView* view) {
    long size = 0;
    if (view == nullptr || !view->getAttributeSize(VSTGUI::kCViewTooltipAttribute, size) || size <= 0) return {};
    // One zeroed byte beyond the reported size keeps the text terminated even if the attribute is
    // stored without a terminator.
    std::vector<char> text(static_cast<std::size_t>(size) + 1, '\0');
    long got = 0;
    if (!view->getAttribute(VSTGUI::kCViewTooltipAttribute, size, text.data(), got)) return {};
    return std::string(text.data());
}

}  // namespace editortest
