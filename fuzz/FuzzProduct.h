#pragma once
// The product as the fuzz targets drive it: created through the same steps as a host's
// instance, with the three parameters of its user-interface description installed into the
// table before the program bank is set up.

#include <cstring>

#include "editor/MXQuarvelEditor.h"
#include "platform/vst2/VstOpcodes.h"
#include "shell/MXQuarvelOpcodes.h"
#include "shell/MXQuarvelPlugIn.h"
#include "tests/shell/ProductRecords.h"

namespace fuzzing {

inline VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

class FuzzProduct : public MXQuarvelPlugIn {
public:
    FuzzProduct() : MXQuarvelPlugIn(quietHost, &createProductEditor) {}
    void createEditor() override {
        if (m_pParameters == nullptr) m_pParameters = new MXQuarvelOpcodes();
        shelltest::defineProductParameters(*m_pParameters);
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
