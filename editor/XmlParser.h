#pragma once
// Reads user-interface descriptions into parameter, control, resource and template lists.
// All texts given to one reader continue one XML document inside a synthetic root
// element, which closes only when the reader is destroyed.

#include "editor/ControlRecord.h"
#include "editor/ResourceRecord.h"
#include "editor/TemplateRecord.h"
#include "editor/expatpp.h"
#include "shell/ParameterRecord.h"

#include <iosfwd>
#include <string>
#include <vector>

class XmlParser : public expatpp {
public:
    XmlParser();
    ~XmlParser() override;

    // Throws std::runtime_error with Expat's message, " at line " and the line number
    // when the text (or any text before it) is not well-formed.
    void parse(std::istream& in);

    void startElement(const XML_Char* name, const XML_Char** attributes) override;
    void endElement(const XML_Char* name) override;

    void measureToolTip(ControlRecord& control) const;
    static bool compareParameterStyle(const ParameterRecord& a, const ParameterRecord& b);

    int getNumParameters() const;
    void getParameters(ParameterRecord* records, int count) const;
    int getNumControls() const;
    void getControls(ControlRecord* records, int count) const;
    int getNumResources() const;
    void getResourceIds(int* ids, int count) const;
    int getBackgroundId() const;

    // Positions in their lists, -1 when no record has the name.
    int findParameter(const char* name) const;
    int findResource(const char* name) const;
    int findTemplate(const char* name) const;
    int findControl(const char* name) const;
    int countGroup(const char* group) const;

    // Track copies made for one parameter, at most; bounds what a short text can demand.
    static constexpr int kMaxTracks = 64;
    // Bytes of a parameter's value block, at most (a larger "size" is not read).
    static constexpr int kMaxParameterBytes = 1 << 20;

private:
    // What each attribute of a parameter or a control sets in its record (XmlParser.cpp).
    struct Attributes;

    void readEncoding(const XML_Char** attributes);
    void readParameter(const XML_Char** attributes);
    void readResource(const std::string& element, const XML_Char** attributes);
    void readTemplate(const XML_Char** attributes);
    void readControl(const std::string& element, const XML_Char** attributes);
    void insertParameter(const ParameterRecord& record);
    void bindParameter(ControlRecord& control, const char* parameterName);
    int resourceId(const char* name) const;

    std::string m_sTemplateBackground;
    std::vector<std::string> m_elementStack;
    int m_nDepth = 0;
    std::vector<ControlRecord> m_controls;
    std::vector<ParameterRecord> m_parameters;
    std::vector<ResourceRecord> m_resources;
    std::vector<TemplateRecord> m_templates;
    ParameterRecord m_defaults;
    int m_nCurrentContainer = -1;
    int m_nContainerCount = 0;
    int m_nGlyphWidth[256];
};
