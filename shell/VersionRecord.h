#pragma once
// Versions of the two framework libraries (the plug-in library and the standard library)
// and the checks made when an effect is constructed. A failed check shows a message box;
// construction goes on either way.

#include <cstddef>
#include <cstdint>

struct VersionRecord {
    std::int32_t m_nYear;
    std::int32_t m_nMonth;
    std::int32_t m_nDay;
    std::int32_t m_nBuild;
};

// The plug-in library version the product was built against.
constexpr VersionRecord kPluginLibVersion = {2003, 4, 30, 0};
// The plug-in library's own version.
constexpr VersionRecord kPluginLibOwnVersion = {2003, 4, 30, 0};
// The standard library version the plug-in library was built against.
constexpr VersionRecord kStandardLibVersion = {2007, 10, 15, 0};
// The range of versions the standard library accepts.
constexpr VersionRecord kStandardLibMinVersion = {2007, 10, 15, 0};
constexpr VersionRecord kStandardLibMaxVersion = {2007, 10, 15, 0};

// True when all four fields equal the plug-in library's own version.
bool checkPluginLibVersion(const VersionRecord& record);
// True when the record lies in the standard library's range (lexicographic over the fields).
bool checkStandardLibVersion(const VersionRecord& record);
// a <= b, comparing year, month, day and build in turn.
bool versionLessOrEqual(const VersionRecord& a, const VersionRecord& b);

// "%d. %d. %d. %d" into text (always terminated when size > 0).
void formatVersion(const VersionRecord& record, char* text, std::size_t size);

// The construction checks with their messages: "Please check version: %s" (caption
// "StandardLib") and "Please use version: %s" (caption "PluginLib").
void assertStandardLibVersion(const VersionRecord& record);
void assertPluginLibVersion(const VersionRecord& record);
