#include "shell/VersionRecord.h"

#include <cstdio>

#include "shell/AssertMessage.h"

bool checkPluginLibVersion(const VersionRecord& record) {
    return record.m_nYear == kPluginLibOwnVersion.m_nYear && record.m_nMonth == kPluginLibOwnVersion.m_nMonth &&
        record.m_nDay == kPluginLibOwnVersion.m_nDay && record.m_nBuild == kPluginLibOwnVersion.m_nBuild;
}

bool versionLessOrEqual(const VersionRecord& a, const VersionRecord& b) {
    // The first differing field decides: {2007, 11, 1, 0} is above {2007, 10, 15, 0} by month, so
    // the day is not consulted.
    if (a.m_nYear != b.m_nYear) return a.m_nYear < b.m_nYear;
    if (a.m_nMonth != b.m_nMonth) return a.m_nMonth < b.m_nMonth;
    if (a.m_nDay != b.m_nDay) return a.m_nDay < b.m_nDay;
    return a.m_nBuild <= b.m_nBuild;
}

bool checkStandardLibVersion(const VersionRecord& record) {
    // Both ends are inclusive; while the two limits are equal, exactly one version passes.
    return versionLessOrEqual(kStandardLibMinVersion, record) && versionLessOrEqual(record, kStandardLibMaxVersion);
}

void formatVersion(const VersionRecord& record, char* text, std::size_t size) {
    if (text == nullptr || size == 0) return;
    std::snprintf(text, size, "%d. %d. %d. %d", static_cast<int>(record.m_nYear), static_cast<int>(record.m_nMonth),
                  static_cast<int>(record.m_nDay), static_cast<int>(record.m_nBuild));
}

void assertStandardLibVersion(const VersionRecord& record) {
    char version[32];
    formatVersion(record, version, sizeof(version));
    char message[64];
    // The prefix takes 22 characters and version at most 31, so the text fits in 64 bytes with its
    // terminator.
    std::snprintf(message, sizeof(message), "Please check version: %s", version);
    assertMessage(checkStandardLibVersion(record), message, "StandardLib");
}

void assertPluginLibVersion(const VersionRecord& record) {
    char version[32];
    formatVersion(record, version, sizeof(version));
    char message[64];
    std::snprintf(message, sizeof(message), "Please use version: %s", version);
    assertMessage(checkPluginLibVersion(record), message, "PluginLib");
}
