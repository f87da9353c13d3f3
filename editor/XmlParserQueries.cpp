/*
 * Lets callers copy the reader's lists out and find records by name, without changing the reader.
 * The find methods share one linear search, which the reader also uses while parsing to detect
 * names it has already listed. A caller asks for a count, provides an array of that size and has
 * the records copied into it.
 */
#include "editor/XmlParser.h"

#include <algorithm>
#include <cstring>

namespace {

// key returns a pointer into the record, so the lambdas take records by reference; a copy would be
// gone before strcmp reads the name. The first match wins.
template <typename List, typename Key>
int findByKey(const List& list, const char* name, Key key) {
    if (name == nullptr) return -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (std::strcmp(key(list[i]), name) == 0) return static_cast<int>(i);
    }
    return -1;
}

// The sign is tested before the cast, which would make a negative count huge: with five records, a
// count of 8 gives 5 and -1 gives 0.
template <typename List>
std::size_t boundedCount(const List& list, int count) {
    return count <= 0 ? 0 : std::min(list.size(), static_cast<std::size_t>(count));
}

}  // namespace

int XmlParser::getNumParameters() const { return static_cast<int>(m_parameters.size()); }

void XmlParser::getParameters(ParameterRecord* records, int count) const {
    std::copy_n(m_parameters.begin(), boundedCount(m_parameters, count), records);
}

int XmlParser::getNumControls() const { return static_cast<int>(m_controls.size()); }

void XmlParser::getControls(ControlRecord* records, int count) const {
    std::copy_n(m_controls.begin(), boundedCount(m_controls, count), records);
}

int XmlParser::getNumResources() const { return static_cast<int>(m_resources.size()); }

void XmlParser::getResourceIds(int* ids, int count) const {
    const std::size_t n = boundedCount(m_resources, count);
    for (std::size_t i = 0; i < n; ++i) ids[i] = m_resources[i].m_nId;
}

int XmlParser::getBackgroundId() const {
    const int found = findResource(m_sTemplateBackground.c_str());
    return found < 0 ? -1 : m_resources[static_cast<std::size_t>(found)].m_nId;
}

int XmlParser::findParameter(const char* name) const {
    return findByKey(m_parameters, name, [](const ParameterRecord& r) { return r.m_szName; });
}

int XmlParser::findResource(const char* name) const {
    return findByKey(m_resources, name, [](const ResourceRecord& r) { return r.m_sName.c_str(); });
}

int XmlParser::findTemplate(const char* name) const {
    return findByKey(m_templates, name, [](const TemplateRecord& r) { return r.m_sName.c_str(); });
}

int XmlParser::findControl(const char* name) const {
    return findByKey(m_controls, name, [](const ControlRecord& r) { return r.m_szName; });
}

int XmlParser::countGroup(const char* group) const {
    if (group == nullptr) return 0;
    return static_cast<int>(std::count_if(m_controls.begin(), m_controls.end(), [group](const ControlRecord& r) {
        return std::strcmp(r.m_szGroup, group) == 0;
    }));
}
