#pragma once
// The product as the fuzz targets drive it: created through the same steps as a host's
// instance, with the three parameters of its user-interface description installed into the
// table before the program bank is set up.

#include <cstring>

#include "platform/vst2/VstOpcodes.h"
#include "shell/MXQuarvelOpcodes.h"
#include "shell/MXQuarvelPlugIn.h"

namespace fuzzing {

inline VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

inline ParameterRecord productRecord(int index, const char* name, const char* label, float min, float max,
                                     float defaultValue) {
    ParameterRecord record = kDefaultParameterRecord;
    record.m_nIndex = index;
    std::strncpy(record.m_szName, name, sizeof(record.m_szName) - 1);
    std::strncpy(record.m_szFriendlyName, name, sizeof(record.m_szFriendlyName) - 1);
    std::strncpy(record.m_szLabel, label, sizeof(record.m_szLabel) - 1);
    record.m_fMin = min;
    record.m_fMax = max;
    record.m_fStep = 1.0f;
    record.m_fValue = defaultValue;
    record.m_fDefault = defaultValue;
    record.m_nStyle = 0;
    return record;
}

class FuzzProduct : public MXQuarvelPlugIn {
public:
    FuzzProduct() : MXQuarvelPlugIn(quietHost) {}
    void createEditor() override {
        if (m_pParameters == nullptr) m_pParameters = new MXQuarvelOpcodes();
        ParameterRecord records[] = {productRecord(0, "Pitch", "semi", -12.0f, 12.0f, 0.0f),
                                     productRecord(1, "FineTune", "cents", -50.0f, 50.0f, 0.0f),
                                     productRecord(2, "Formants", "", 0.0f, 1.0f, 1.0f)};
        m_pParameters->loadRecords(records, 3, false);
        MXQuarvelPlugIn::createEditor();
    }
};

inline AEffect* createProduct() {
    FuzzProduct* plugin = new FuzzProduct();
    plugin->initInstance();
    return plugin->getAeffect();
}

inline VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// Reads a text opcode into a large buffer and stops the run when the effect wrote at or
// beyond limit bytes or left the text unterminated.
inline void readText(AEffect* effect, VstInt32 opcode, VstInt32 index, std::size_t limit) {
    char buffer[512];
    std::memset(buffer, 0x5A, sizeof(buffer));
    dispatch(effect, opcode, index, 0, buffer);
    if (std::memchr(buffer, 0, limit) == nullptr) __builtin_trap();
    for (std::size_t i = limit; i < sizeof(buffer); ++i) {
        if (static_cast<unsigned char>(buffer[i]) != 0x5A) __builtin_trap();
    }
}

}  // namespace fuzzing
