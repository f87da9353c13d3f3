/*
 * Builds parameter records in memory and loads them into an opcode table. One helper fills a
 * record, the next lists the three in index order, and the last passes them on as a pointer and a
 * count.
 */
#pragma once
// The three parameter records of the product's user-interface description, for the tests
// and fuzz targets that set the product up without reading its description.

#include <cstring>
#include <vector>

#include "shell/COpcodesBasis.h"
#include "shell/ParameterRecord.h"

namespace testsupport {

inline ParameterRecord makeRecord(int index, const char* name, const char* label, float min, float max, float step,
                                  float defaultValue) {
    // Starting from the default record gives every field not set below a defined value.
    ParameterRecord record = kDefaultParameterRecord;
    record.m_nIndex = index;
    // Copies at most size - 1 characters, so the last byte keeps the default record's value; a
    // name that fills the field relies on it being zero.
    std::strncpy(record.m_szName, name, sizeof(record.m_szName) - 1);
    std::strncpy(record.m_szFriendlyName, name, sizeof(record.m_szFriendlyName) - 1);
    std::strncpy(record.m_szLabel, label, sizeof(record.m_szLabel) - 1);
    record.m_fMin = min;
    record.m_fMax = max;
    record.m_fStep = step;
    record.m_fValue = defaultValue;
    record.m_fDefault = defaultValue;
    record.m_nStyle = 0;
    return record;
}

inline std::vector<ParameterRecord> productRecords() {
    return {makeRecord(0, "Pitch", "semi", -12.0f, 12.0f, 1.0f, 0.0f),
            makeRecord(1, "FineTune", "cents", -50.0f, 50.0f, 1.0f, 0.0f),
            makeRecord(2, "Formants", "", 0.0f, 1.0f, 1.0f, 1.0f)};
}

inline void installProductRecords(COpcodesBasis& table) {
    std::vector<ParameterRecord> records = productRecords();
    table.loadRecords(records.data(), static_cast<int>(records.size()), false);
}

}  // namespace testsupport
