/*
 * Parses literal text and reads the results back as vectors. Call parseText first: the readers
 * size a vector by the parser's count and then let the parser fill it.
 */
#pragma once

#include "editor/XmlParser.h"

#include <sstream>
#include <string>
#include <vector>

inline void parseText(XmlParser& parser, const std::string& text) {
    std::istringstream in(text);
    parser.parse(in);
}

inline std::vector<ParameterRecord> parametersOf(const XmlParser& parser) {
    /* The count must be known before the call, as the parser writes into storage that the caller
       provides. */
    std::vector<ParameterRecord> records(static_cast<std::size_t>(parser.getNumParameters()));
    parser.getParameters(records.data(), parser.getNumParameters());
    return records;
}

inline std::vector<ControlRecord> controlsOf(const XmlParser& parser) {
    std::vector<ControlRecord> records(static_cast<std::size_t>(parser.getNumControls()));
    parser.getControls(records.data(), parser.getNumControls());
    return records;
}

inline std::vector<int> resourceIdsOf(const XmlParser& parser) {
    std::vector<int> ids(static_cast<std::size_t>(parser.getNumResources()));
    parser.getResourceIds(ids.data(), parser.getNumResources());
    return ids;
}

inline std::vector<std::string> parameterNames(const XmlParser& parser) {
    std::vector<std::string> names;
    /* Names are copied into strings because the temporary records end with the loop. */
    for (const ParameterRecord& r : parametersOf(parser)) names.emplace_back(r.m_szName);
    return names;
}
