// Sequences of host calls with arbitrary arguments: every dispatcher opcode (with the
// pointers the interface prescribes for it), parameter calls and processed blocks. Text
// answers are checked against the interface's buffer sizes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzProduct.h"

namespace {

// Cursor over the fuzzer's bytes, which it points to without copying. Both readers clamp to what
// is left, so m_nPos never passes m_nSize and the unsigned difference m_nSize - m_nPos cannot
// wrap.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_pData(data), m_nSize(size) {}
    bool empty() const { return m_nPos >= m_nSize; }
    // Missing bytes read as zero: with two bytes left, a four-byte take copies those two to the
    // start of value and leaves the rest 0. An exhausted input therefore still yields defined
    // arguments.
    template <typename T>
    T take() {
        T value{};
        const std::size_t n = m_nSize - m_nPos < sizeof(T) ? m_nSize - m_nPos : sizeof(T);
        if (n > 0) std::memcpy(&value, m_pData + m_nPos, n);
        m_nPos += n;
        return value;
    }
    std::vector<std::uint8_t> bytes(std::size_t count) {
        const std::size_t n = m_nSize - m_nPos < count ? m_nSize - m_nPos : count;
        std::vector<std::uint8_t> out(m_pData + m_nPos, m_pData + m_nPos + n);
        m_nPos += n;
        return out;
    }

private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
};

// Interface size of the text an opcode writes, 0 for opcodes that write none.
std::size_t textLimit(VstInt32 opcode) {
    switch (opcode) {
        case effGetProgramName:
        case effGetProgramNameIndexed: return kVstMaxProgNameLen;
        case effGetParamLabel:
        case effGetParamDisplay:
        case effGetParamName: return kVstMaxParamStrLen;
        case effGetEffectName: return kVstMaxEffectNameLen;
        case effGetVendorString: return kVstMaxVendorStrLen;
        case effGetProductString: return kVstMaxProductStrLen;
        case effShellGetNextPlugin: return kVstMaxNameLen;
        default: return 0;
    }
}

void callDispatcher(AEffect* effect, Input& in) {
    // The modulus allows 0 to effNumXOpcodes + 1: effNumXOpcodes itself is remapped to
    // effSetHostDrawRect on the next line, and the value above it goes through as it is.
    VstInt32 opcode = in.take<std::uint8_t>() % (effNumXOpcodes + 2);
    if (opcode == effNumXOpcodes) opcode = effSetHostDrawRect;
    if (opcode == effClose) return;  // ends the instance: done once, at the end
    const VstInt32 index = in.take<VstInt32>();
    VstIntPtr value = in.take<std::int64_t>();
    const float opt = in.take<float>();
    // True for one byte value in eight, zero included, so a call whose input has run out also gets
    // a null pointer.
    const bool nullPointer = (in.take<std::uint8_t>() & 7) == 0;

    char text[512];
    // The fill pattern marks untouched bytes for the check after the call. At most 40 input bytes
    // and a terminator go over it, so opcodes that read text find a terminated string.
    std::memset(text, 0x5A, sizeof(text));
    const std::vector<std::uint8_t> words = in.bytes(40);
    if (!words.empty()) std::memcpy(text, words.data(), words.size());
    text[words.size()] = '\0';
    void* slots[2] = {text, text};
    VstSpeakerArrangement arrangements[2] = {};
    ERect rect{};
    std::vector<std::uint8_t> chunk;
    void* ptr = text;

    switch (opcode) {
        case effGetChunk:
        case effEditGetRect: ptr = &slots[0]; break;
        case effSetChunk: {
            chunk = in.bytes(in.take<std::uint16_t>() % 1600);
            ptr = chunk.empty() ? nullptr : chunk.data();
            // Never more than the host handed over; any smaller count, negative ones too.
            if (value > static_cast<VstIntPtr>(chunk.size())) value = static_cast<VstIntPtr>(chunk.size());
            break;
        }
        case effSetSpeakerArrangement:
            arrangements[0].numChannels = in.take<VstInt32>();
            arrangements[1].numChannels = in.take<VstInt32>();
            value = reinterpret_cast<VstIntPtr>(&arrangements[0]);
            ptr = &arrangements[1];
            break;
        case effGetSpeakerArrangement:
            value = reinterpret_cast<VstIntPtr>(&slots[0]);
            ptr = &slots[1];
            break;
        case effSetHostDrawRect: {
            const std::vector<std::uint8_t> b = in.bytes(sizeof(rect));
            if (!b.empty()) std::memcpy(&rect, b.data(), b.size());
            ptr = &rect;
            break;
        }
        // Arbitrary text cannot stand in for the window handle or structure these opcodes take, so
        // they get null.
        case effEditOpen:
        case effProcessEvents:
        case effBeginLoadBank:
        case effBeginLoadProgram: ptr = nullptr; break;
        default: break;
    }
    if (nullPointer) ptr = nullptr;
    fuzzing::dispatch(effect, opcode, index, value, ptr, opt);

    const std::size_t limit = textLimit(opcode);
    if (limit > 0 && ptr == text) {
        for (std::size_t i = limit; i < sizeof(text); ++i) {
            // Bytes up to index words.size() were overwritten by the input and its terminator and
            // no longer hold the pattern, so the check starts after them: with 40 input bytes and
            // a limit of 24 it covers 41 to 511.
            if (i > words.size() && static_cast<unsigned char>(text[i]) != 0x5A) __builtin_trap();
        }
    }
}

void processBlock(AEffect* effect, Input& in, std::vector<float>& samples) {
    // Zero to 2048 frames, the length of one row. Six input and six output rows lie end to end in
    // samples: the last output row starts at 11 * 2048 = 22528 and ends at 24576, the vector's
    // size.
    const VstInt32 frames = static_cast<VstInt32>(in.take<std::uint16_t>() % 2049);
    float* inputs[6];
    float* outputs[6];
    for (int c = 0; c < 6; ++c) {
        inputs[c] = samples.data() + 2048 * c;
        outputs[c] = samples.data() + 2048 * (c + 6);
    }
    effect->processReplacing(effect, inputs, outputs, frames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    AEffect* effect = fuzzing::createProduct();
    std::vector<float> samples(12 * 2048);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.001f * static_cast<float>(i % 997);
    for (int step = 0; step < 48 && !in.empty(); ++step) {
        switch (in.take<std::uint8_t>() % 4) {
            case 0: effect->setParameter(effect, in.take<VstInt32>() % 5, in.take<float>()); break;
            case 1: effect->getParameter(effect, in.take<VstInt32>()); break;
            case 2: processBlock(effect, in, samples); break;
            default: callDispatcher(effect, in); break;
        }
    }
    fuzzing::dispatch(effect, effClose);
    return 0;
}
