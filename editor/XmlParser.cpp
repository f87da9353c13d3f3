#include "editor/XmlParser.h"

#include "editor/DescriptionNames.h"
#include "editor/DescriptionValues.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <istream>
#include <stdexcept>

using namespace description;

namespace {

constexpr int kReadPiece = 512;
constexpr char kRootOpen[] = "<start>";
constexpr char kRootClose[] = "</start>";
constexpr int kFirstResourceId = 1001;
constexpr int kFirstTemplateId = 2001;

bool equals(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

struct GlyphGroup {
    int width;
    const char* characters;
};

// Every other byte is 6 pixels wide.
const GlyphGroup kGlyphGroups[] = {
    {0, "\n"},      {2, "!il"},   {3, " .:;fjt|"}, {4, "(),-/1IJ[]rsz\\"}, {5, "023456789?L_acex{}"},
    {7, "ACDGHNU"}, {8, "MOQmw"}, {10, "W"},
};

// The number is also the sort order of the parameter list: automatable parameters come first, and
// a value that matches none of the three names goes last as 3.
int styleNumber(const char* value) {
    if (equals(value, kValueAutomatable)) return 0;
    if (equals(value, kValueControlable)) return 1;
    if (equals(value, kValueExternal)) return 2;
    return 3;
}

// The base name cut so that the decimal suffix always fits: copies stay distinct.
void makeTrackName(char (&out)[64], const char* base, int track) {
    char suffix[16];
    const int suffixLength = std::snprintf(suffix, sizeof suffix, "%d", track);
    // Track 12 has a suffix of two characters, so copyText is given 62 of the 64 bytes and the
    // suffix fits behind even a base that was cut.
    copyText(out, sizeof out - static_cast<std::size_t>(suffixLength), base);
    std::memcpy(out + std::strlen(out), suffix, static_cast<std::size_t>(suffixLength) + 1);
}

// The record type of a field's member pointer.
template <typename Member>
struct RecordOfMember;
template <typename Record, typename Field>
struct RecordOfMember<Field Record::*> {
    using type = Record;
};
template <auto field>
using RecordOf = typename RecordOfMember<decltype(field)>::type;

}  // namespace

// What each attribute of a parameter or a control sets in its record: one table per element
// kind from attribute names to setters, as the control factory has from type names to
// builders. An attribute that no row names is ignored.
struct XmlParser::Attributes {
    template <typename Record>
    struct Row {
        const char* name;
        void (*set)(XmlParser& reader, Record& record, const char* value);
    };

    // Each attribute in document order, by the first row of its name.
    template <typename Record, std::size_t N>
    static void apply(const Row<Record> (&rows)[N], XmlParser& reader, Record& record, const XML_Char** attributes) {
        for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
            for (const Row<Record>& row : rows) {
                if (equals(a[0], row.name)) {
                    row.set(reader, record, a[1]);
                    break;
                }
            }
        }
    }

    // Setters of one field, named by its member pointer.
    template <auto field>
    static void text(XmlParser&, RecordOf<field>& record, const char* value) {
        copyText(record.*field, sizeof(record.*field), value);
    }
    template <auto field>
    static void givenText(XmlParser&, RecordOf<field>& record, const char* value) {
        if (value[0] != '\0') copyText(record.*field, sizeof(record.*field), value);
    }
    template <auto field>
    static void decimal(XmlParser&, RecordOf<field>& record, const char* value) {
        record.*field = readDecimal(value);
    }
    template <auto field>
    static void integer(XmlParser&, RecordOf<field>& record, const char* value) {
        record.*field = readInteger(value);
    }
    // The id of the named resource; an empty name leaves the field.
    template <auto field>
    static void resource(XmlParser& reader, ControlRecord& control, const char* value) {
        if (value[0] != '\0') control.*field = reader.resourceId(value);
    }

    static void parameterDefault(XmlParser&, ParameterRecord& record, const char* value) {
        record.m_fValue = readDecimal(value);
        record.m_fDefault = record.m_fValue;
    }
    // The bytes of the parameter's value block. A size beyond any real parameter's (a slip
    // in the description) would make the table allocate gigabytes: it leaves the field.
    static void parameterSize(XmlParser&, ParameterRecord& record, const char* value) {
        const int size = readInteger(value);
        if (size <= kMaxParameterBytes) record.m_nSize = size;
    }
    static void parameterStyle(XmlParser&, ParameterRecord& record, const char* value) {
        record.m_nStyle = styleNumber(value);
    }
    static void controlSize(XmlParser&, ControlRecord& control, const char* value) {
        std::sscanf(value, "%d,%d,%d,%d", &control.m_nX, &control.m_nY, &control.m_nWidth, &control.m_nHeight);
    }
    static void fontSize(XmlParser&, ControlRecord& control, const char* value) {
        std::sscanf(value, "%d", &control.m_nFontSize);
    }
    static void drawMode(XmlParser&, ControlRecord& control, const char* value) {
        control.m_nDrawMode = readTruncated(value);
    }
    static void parameter(XmlParser& reader, ControlRecord& control, const char* value) {
        reader.bindParameter(control, value);
    }
    static void group(XmlParser& reader, ControlRecord& control, const char* value) {
        if (value[0] == '\0') return;
        copyText(control.m_szGroup, sizeof control.m_szGroup, value);
        control.m_nGroupIndex = reader.countGroup(control.m_szGroup);
    }
    static void toolTip(XmlParser& reader, ControlRecord& control, const char* value) {
        if (value[0] == '\0') return;
        copyText(control.m_szToolTip, sizeof control.m_szToolTip, value);
        reader.measureToolTip(control);
        control.m_bHasToolTip = true;
    }

    static const Row<ParameterRecord> kParameter[];
    static const Row<ControlRecord> kControl[];
};

const XmlParser::Attributes::Row<ParameterRecord> XmlParser::Attributes::kParameter[] = {
    {kAttributeName, &text<&ParameterRecord::m_szName>},
    {kAttributeFriendlyName, &text<&ParameterRecord::m_szFriendlyName>},
    {kAttributeLabel, &text<&ParameterRecord::m_szLabel>},
    {kAttributeMin, &decimal<&ParameterRecord::m_fMin>},
    {kAttributeMax, &decimal<&ParameterRecord::m_fMax>},
    {kAttributeStep, &decimal<&ParameterRecord::m_fStep>},
    {kAttributeDefault, &parameterDefault},
    {kAttributeSize, &parameterSize},
    {kAttributeTracks, &integer<&ParameterRecord::m_nTracks>},
    {kAttributeStyle, &parameterStyle},
};

const XmlParser::Attributes::Row<ControlRecord> XmlParser::Attributes::kControl[] = {
    {kAttributeName, &text<&ControlRecord::m_szName>},
    {kAttributeStyle, &text<&ControlRecord::m_szStyle>},
    {kAttributeSize, &controlSize},
    {kAttributeFontSize, &fontSize},
    {kAttributeForegroundColor, &text<&ControlRecord::m_szFgColor>},
    {kAttributeBackgroundColor, &text<&ControlRecord::m_szBgColor>},
    {kAttributeBackground, &resource<&ControlRecord::m_nBackground>},
    {kAttributeHandle, &resource<&ControlRecord::m_nHandle>},
    {kAttributeBackgroundOver, &resource<&ControlRecord::m_nBackgroundOver>},
    {kAttributeHandleOver, &resource<&ControlRecord::m_nHandleOver>},
    {kAttributeParameter, &parameter},
    {kAttributeGroup, &group},
    {kAttributeButtonText, &givenText<&ControlRecord::m_szButtonText>},
    {kAttributeToolTip, &toolTip},
    {kAttributeBase, &decimal<&ControlRecord::m_fBase>},
    {kAttributeDrawMode, &drawMode},
    {kAttributeAlpha, &decimal<&ControlRecord::m_fAlpha>},
};

XmlParser::XmlParser() : m_defaults(kDefaultParameterRecord) {
    // Width 6 goes in first so that the groups need to list only the exceptions: b stays at 6, W
    // becomes 10.
    for (int& width : m_nGlyphWidth) width = 6;
    for (const GlyphGroup& group : kGlyphGroups) {
        for (const char* c = group.characters; *c != '\0'; ++c) {
            m_nGlyphWidth[static_cast<unsigned char>(*c)] = group.width;
        }
    }
    // XML allows one root element, so this one lets several texts follow each other as its
    // children. The call already runs startElement, which puts the root on m_elementStack; parser
    // and members are ready by then.
    XML_Parse(m_hParser, kRootOpen, static_cast<int>(sizeof kRootOpen - 1), 0);
}

XmlParser::~XmlParser() { XML_Parse(m_hParser, kRootClose, static_cast<int>(sizeof kRootClose - 1), 1); }

void XmlParser::parse(std::istream& in) {
    // Tags and group indexes are counted from this list, so clearing it restarts both at 0 for
    // each text.
    m_controls.clear();
    for (;;) {
        char piece[kReadPiece];
        in.read(piece, kReadPiece);
        int n = static_cast<int>(in.gcount());
        // A zero byte ends the text: the rest of the piece is dropped, and the shortened n ends
        // the loop below.
        if (const void* zero = std::memchr(piece, '\0', static_cast<std::size_t>(n))) {
            n = static_cast<int>(static_cast<const char*>(zero) - piece);
        }
        // The final flag is 0 because the root is still open. Expat keeps an unfinished tag, so
        // one may lie across two pieces.
        const XML_Status status = XML_Parse(m_hParser, piece, n, 0);
        // An empty piece passes a failed parser without a status; its error code stays.
        const XML_Error error = XML_GetErrorCode(m_hParser);
        if (status == XML_STATUS_ERROR || error != XML_ERROR_NONE) {
            const XML_LChar* message = XML_ErrorString(error);
            throw std::runtime_error(std::string(message != nullptr ? message : "XML error") + " at line " +
                                     std::to_string(XML_GetCurrentLineNumber(m_hParser)));
        }
        // A text of exactly 512 bytes goes round once more, reads nothing and returns here.
        if (n != kReadPiece) return;
    }
}

void XmlParser::startElement(const XML_Char* name, const XML_Char** attributes) {
    m_elementStack.emplace_back(name);
    ++m_nDepth;
    const std::string element = name;
    const std::string parent = m_elementStack.size() >= 2 ? m_elementStack[m_elementStack.size() - 2] : std::string();

    if (element == kElementEncoding) readEncoding(attributes);
    if (parent == kElementParameters) readParameter(attributes);
    if (parent == kElementResources &&
        (element == kElementBitmap || element == kElementPng || element == kElementCursor || element == kElementIcon)) {
        readResource(element, attributes);
    }
    if (element == kElementTemplate) readTemplate(attributes);
    if (parent == kElementTemplate) readControl(element, attributes);
}

void XmlParser::endElement(const XML_Char* name) {
    if (equals(name, kElementParameters)) {
        // The sort is stable, so track copies inserted side by side stay together, which
        // bindParameter relies on. m_nIndex is the position after sorting, and controls read later
        // take it over.
        std::stable_sort(m_parameters.begin(), m_parameters.end(), compareParameterStyle);
        for (std::size_t i = 0; i < m_parameters.size(); ++i) m_parameters[i].m_nIndex = static_cast<int>(i);
    }
    if (equals(name, kElementContainer)) m_nCurrentContainer = -1;
    if (m_nDepth != 0 && !m_elementStack.empty()) {
        m_elementStack.pop_back();
        --m_nDepth;
    }
}

bool XmlParser::compareParameterStyle(const ParameterRecord& a, const ParameterRecord& b) {
    return a.m_nStyle < b.m_nStyle;
}

// Expat passes attributes as names and values in turn, ended by a null name, hence the step of two
// in all the readers. The result goes into m_defaults and reaches only parameters read after this
// element.
void XmlParser::readEncoding(const XML_Char** attributes) {
    for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
        if (equals(a[0], kAttributeFormat) && equals(a[1], kValueUtf8Format)) m_defaults.m_bUTF8 = true;
        if (equals(a[0], kAttributeLocale)) copyText(m_defaults.m_szLocale, sizeof m_defaults.m_szLocale, a[1]);
    }
}

void XmlParser::readParameter(const XML_Char** attributes) {
    ParameterRecord record = m_defaults;
    Attributes::apply(Attributes::kParameter, *this, record, attributes);
    if (record.m_szFriendlyName[0] == '\0') {
        copyText(record.m_szFriendlyName, sizeof record.m_szFriendlyName, record.m_szName);
    }
    insertParameter(record);
    const int tracks = std::min(record.m_nTracks, kMaxTracks);
    if (tracks >= 2) {
        const std::string base = record.m_szName;
        for (int i = 1; i < tracks; ++i) {
            makeTrackName(record.m_szName, base.c_str(), i);
            insertParameter(record);
        }
    }
}

// A later record of the same name replaces the earlier one at its position, so names stay unique.
void XmlParser::insertParameter(const ParameterRecord& record) {
    const int found = findParameter(record.m_szName);
    if (found < 0) {
        m_parameters.push_back(record);
    } else {
        m_parameters[static_cast<std::size_t>(found)] = record;
    }
}

// The first resource of a name wins, unlike parameters and controls, where the last one does.
void XmlParser::readResource(const std::string& element, const XML_Char** attributes) {
    ResourceRecord record;
    for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
        if (equals(a[0], kAttributeName)) record.m_sName = a[1];
        if (equals(a[0], kAttributePath)) record.m_sPath = a[1];
        if (equals(a[0], kAttributeId)) record.m_nId = readInteger(a[1]);
    }
    if (findResource(record.m_sName.c_str()) >= 0) return;
    // The list does not hold this record yet, so a third resource with a negative id gets 1003.
    if (record.m_nId < 0) record.m_nId = kFirstResourceId + static_cast<int>(m_resources.size());
    if (element == kElementBitmap) record.m_sType = "BITMAP";
    if (element == kElementPng) record.m_sType = "PNG";
    if (element == kElementCursor) record.m_sType = "CURSOR";
    if (element == kElementIcon) record.m_sType = "ICON";
    m_resources.push_back(std::move(record));
}

// A template named again keeps its id and position. m_sTemplateBackground holds the last
// background given by any template, as a name that getBackgroundId resolves only when asked, so
// that resource may come later in the text.
void XmlParser::readTemplate(const XML_Char** attributes) {
    TemplateRecord record;
    for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
        if (equals(a[0], kAttributeBackground)) {
            m_sTemplateBackground = a[1];
            record.m_sBackground = a[1];
        }
        if (equals(a[0], kAttributeName)) record.m_sName = a[1];
    }
    const int found = findTemplate(record.m_sName.c_str());
    if (found < 0) {
        record.m_nId = kFirstTemplateId + static_cast<int>(m_templates.size());
        m_templates.push_back(std::move(record));
    } else {
        TemplateRecord& listed = m_templates[static_cast<std::size_t>(found)];
        listed.m_sName = record.m_sName;
        listed.m_sBackground = record.m_sBackground;
    }
}

// Resolved at once: a resource described after the control that names it gives -1.
int XmlParser::resourceId(const char* name) const {
    const int found = findResource(name);
    return found < 0 ? -1 : m_resources[static_cast<std::size_t>(found)].m_nId;
}

void XmlParser::readControl(const std::string& element, const XML_Char** attributes) {
    if (element == kElementContainer) m_nCurrentContainer = ++m_nContainerCount;

    ControlRecord control;
    control.m_nContainer = m_nCurrentContainer;
    copyText(control.m_szType, sizeof control.m_szType, element.c_str());

    Attributes::apply(Attributes::kControl, *this, control, attributes);

    control.m_nTag = static_cast<int>(m_controls.size());
    const int found = findControl(control.m_szName);
    if (found < 0) {
        m_controls.push_back(control);
    } else {
        m_controls[static_cast<std::size_t>(found)] = control;
    }
}

// Links both ways: the control gets the parameter's index, and the parameter and its track copies
// get the control's tag. With four tracks found at position 2, entries 2 to 5 are marked. An
// unknown name leaves the control unbound.
void XmlParser::bindParameter(ControlRecord& control, const char* parameterName) {
    const int found = findParameter(parameterName);
    if (found < 0) {
        std::printf("\nWarning: Parameter \"%s\" not found!\n", parameterName);
        return;
    }
    const int tag = static_cast<int>(m_controls.size());
    ParameterRecord& record = m_parameters[static_cast<std::size_t>(found)];
    control.m_nParameter = record.m_nIndex;
    record.m_nControl = tag;
    // The test comes before the cast, which would turn a negative count into a huge one.
    const std::size_t tracks = record.m_nTracks > 0 ? static_cast<std::size_t>(record.m_nTracks) : 0;
    const std::size_t end = std::min(m_parameters.size(), static_cast<std::size_t>(found) + tracks);
    for (std::size_t i = static_cast<std::size_t>(found); i < end; ++i) m_parameters[i].m_nControl = tag;
}
