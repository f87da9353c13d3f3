#pragma once
// Description and running state of one plug-in parameter: plain data, copied whole between
// the description reader, the editor and the parameter table. It owns nothing and holds no
// pointers.

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct ParameterRecord {
    std::int32_t m_nIndex;  // slot in the parameter table
    float m_fValue;         // current plain (not normalised) value
    float m_fMin;
    float m_fMax;
    float m_fStep;              // 0 or less: continuous
    char m_szName[64];          // key by which the description and the controls name it
    char m_szFriendlyName[64];  // name shown to the host
    char m_szLabel[64];         // unit text shown beside the value
    std::int32_t m_nStyle;      // -1 none, 0 automatable, 1 controlable, 2 external, 3 other
    std::int32_t m_bActive;     // takes part in change tracking
    std::int32_t m_nSize;       // bytes of the value; above 4 the table keeps a data block
    std::int32_t m_nTracks;
    float m_fDefault;         // default plain value
    std::int32_t m_bChanged;  // changed and not yet taken
    float m_fInvRange;        // 1 / (max - min), computed by the table
    float m_fSteps;           // (max - min) / step, or 0 when continuous
    std::int32_t m_nControl;  // tag of the control last bound, -1 for none
    char m_szLocale[32];
    bool m_bUTF8;  // the texts are UTF-8
};

static_assert(std::is_trivially_copyable<ParameterRecord>::value, "copied as bytes");
static_assert(std::is_standard_layout<ParameterRecord>::value, "fixed layout");
static_assert(sizeof(ParameterRecord) == 284, "ParameterRecord size");
static_assert(offsetof(ParameterRecord, m_szName) == 20, "ParameterRecord::m_szName");
static_assert(offsetof(ParameterRecord, m_nStyle) == 212, "ParameterRecord::m_nStyle");
static_assert(offsetof(ParameterRecord, m_bChanged) == 232, "ParameterRecord::m_bChanged");
static_assert(offsetof(ParameterRecord, m_nControl) == 244, "ParameterRecord::m_nControl");
static_assert(offsetof(ParameterRecord, m_szLocale) == 248, "ParameterRecord::m_szLocale");
static_assert(offsetof(ParameterRecord, m_bUTF8) == 280, "ParameterRecord::m_bUTF8");

// Every new record starts from this one.
constexpr ParameterRecord kDefaultParameterRecord = {
    -1,                          // m_nIndex
    0.0f,                        // m_fValue
    0.0f,                        // m_fMin
    1.0f,                        // m_fMax
    0.1f,                        // m_fStep
    {},                          // m_szName
    {},                          // m_szFriendlyName
    {},                          // m_szLabel
    -1,                          // m_nStyle
    1,                           // m_bActive
    4,                           // m_nSize
    0,                           // m_nTracks
    0.0f,                        // m_fDefault
    1,                           // m_bChanged
    1.0f,                        // m_fInvRange
    100.0f,                      // m_fSteps
    -1,                          // m_nControl
    {'A', 'n', 's', 'i', '\0'},  // m_szLocale
    false,                       // m_bUTF8
};
