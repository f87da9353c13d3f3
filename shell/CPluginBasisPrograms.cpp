// Programs, chunks and the factory bank.
//
// The bank is one allocation: the program table, then one field list per program (a pointer
// to each parameter value in index order and, last, to the name), then the records back to
// back, so that the records from program 0 on are exactly the bank chunk. Every record is
// big-endian, except the current program's between its loadProgram and its next
// storeProgram.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/vst2/VstStrings.h"
#include "shell/CPluginBasis.h"
#include "shell/EditorCalls.h"

namespace {

// Looks at the lowest-addressed byte of a two-byte 1: it is 1 on a little-endian machine and 0 on
// a big-endian one.
bool isLittleEndian() {
    const std::uint16_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

}  // namespace

// Also false while there is no bank, so the other methods test this before they touch
// m_ppPrograms.
bool CPluginBasis::isValidProgram(int program) const {
    return m_pBank != nullptr && program >= 0 && program < m_nNumPrograms;
}

// A record begins at its first field; without parameters that field is the name.
unsigned char* CPluginBasis::programRecord(int program) const {
    return isValidProgram(program) ? m_ppPrograms[program][0] : nullptr;
}

// The size is the distance to the next field. It works for the last parameter too, because the
// name's pointer closes the list.
int CPluginBasis::fieldSize(int program, int parameter) const {
    unsigned char** fields = m_ppPrograms[program];
    return static_cast<int>(fields[parameter + 1] - fields[parameter]);
}

void CPluginBasis::setFactoryBank(const char* hexText, int lengthWord) {
    m_pFactoryBank = hexText;
    m_nFactoryBankLength = lengthWord;
}

void CPluginBasis::initPrograms() {
    // A repeated call starts afresh, and a chunk pointer that getChunk gave out earlier dies with
    // the old bank.
    delete[] m_pBank;
    m_pBank = nullptr;
    m_ppPrograms = nullptr;
    const int params = m_nNumProgramParams > 0 ? m_nNumProgramParams : 0;
    std::vector<int> sizes(static_cast<std::size_t>(params));
    m_nProgramSize = m_nProgramNameSize;
    for (int k = 0; k < params; ++k) {
        sizes[static_cast<std::size_t>(k)] = m_pParameters != nullptr ? m_pParameters->getSize(k) : 4;
        m_nProgramSize += sizes[static_cast<std::size_t>(k)];
    }
    if (m_nNumPrograms <= 0) return;

    const std::size_t programs = static_cast<std::size_t>(m_nNumPrograms);
    const std::size_t fieldsPerProgram = static_cast<std::size_t>(params) + 1;
    const std::size_t tableBytes = programs * sizeof(unsigned char**);
    const std::size_t listBytes = programs * fieldsPerProgram * sizeof(unsigned char*);
    const std::size_t recordBytes = programs * static_cast<std::size_t>(m_nProgramSize);
    // The pointer tables come first, where the allocation's alignment suits them; the records are
    // plain bytes and can follow at any offset.
    m_pBank = new unsigned char[tableBytes + listBytes + recordBytes]();
    m_ppPrograms = static_cast<unsigned char***>(static_cast<void*>(m_pBank));
    unsigned char** lists = static_cast<unsigned char**>(static_cast<void*>(m_pBank + tableBytes));
    unsigned char* record = m_pBank + tableBytes + listBytes;
    for (std::size_t p = 0; p < programs; ++p) {
        unsigned char** fields = lists + p * fieldsPerProgram;
        m_ppPrograms[p] = fields;
        unsigned char* field = record;
        for (int k = 0; k < params; ++k) {
            fields[k] = field;
            field += sizes[static_cast<std::size_t>(k)];
        }
        fields[params] = field;  // the name
        record += m_nProgramSize;
    }

    // Each program starts with the table's present values and a name counted from 1, so program 0
    // is "Init 1". The field lists must be complete by now, since storeProgram writes through
    // them.
    for (int p = 0; p < m_nNumPrograms; ++p) {
        storeProgram(p);
        std::snprintf(reinterpret_cast<char*>(m_ppPrograms[p][params]), static_cast<std::size_t>(m_nProgramNameSize),
                      "Init %d", p + 1);
    }
    // Comes last, so that a fitting factory bank replaces these contents; otherwise they stay.
    loadFactoryBank();
    if (editor != nullptr) setProgram(0);
}

template <typename OnData, typename OnValue>
void CPluginBasis::forEachField(int program, OnData onData, OnValue onValue) {
    for (int k = 0; k < m_nNumProgramParams; ++k) {
        unsigned char* field = m_ppPrograms[program][k];
        const int size = fieldSize(program, k);
        if (m_pParameters != nullptr && m_pParameters->hasData(k)) {
            // The field was sized when the bank was laid out, but getSize is asked anew; the
            // smaller of the two keeps a block out of its neighbour's field.
            const int bytes = std::min(m_pParameters->getSize(k), size);
            if (bytes > 0) onData(k, field, bytes);
        } else if (size >= 4) {
            onValue(k, field);
        }
    }
}

void CPluginBasis::storeProgram(int program) {
    if (!isValidProgram(program)) return;
    const bool swap = isLittleEndian();
    forEachField(
        program,
        [&](int k, unsigned char* field, int bytes) {
            m_pParameters->getData(k, field, bytes, 0);
            if (swap) swapValues(field, bytes);
        },
        [&](int k, unsigned char* field) {
            // getParameter answers normalised below m_nNumVstParams and plain from there on, the
            // same form that setParameter takes back in loadProgram.
            const float value = getParameter(k);
            std::memcpy(field, &value, sizeof(value));
            if (swap) swapValue(field);
        });
}

// Expects a big-endian record and leaves it in machine order. Loading the same record again
// without a storeProgram between would swap it back and read its values wrongly.
void CPluginBasis::loadProgram(int program) {
    if (!isValidProgram(program)) return;
    const bool swap = isLittleEndian();
    // pushParameters hands nothing to the algorithm while it sees this count above zero, so a
    // half-loaded program is not pushed.
    if (m_pParameters != nullptr) ++m_pParameters->m_nProgramLoadDepth;
    forEachField(
        program,
        [&](int k, unsigned char* field, int bytes) {
            if (swap) swapValues(field, bytes);
            m_pParameters->setData(k, field, bytes, 0);
            shell::editorSetParameterData(editor, k, field, bytes, 0);
        },
        [&](int k, unsigned char* field) {
            if (swap) swapValue(field);
            float value = 0.0f;
            std::memcpy(&value, field, sizeof(value));
            // The base's setParameter also guards against odd chunk contents: a host-visible 1.5
            // becomes 1, and a NaN leaves the parameter as it was. It updates the editor as well.
            setParameter(k, value);
        });
    if (m_pParameters != nullptr && m_pParameters->m_nProgramLoadDepth > 0) --m_pParameters->m_nProgramLoadDepth;
}

// Storing first keeps the edits of the program being left and returns its record to big-endian.
// curProgram must still name the old program at that point, so it changes last.
void CPluginBasis::setProgram(VstInt32 program) {
    if (!isValidProgram(program)) return;
    storeProgram(curProgram);
    loadProgram(program);
    curProgram = program;
}

void CPluginBasis::getProgramName(char* name) { getProgramNameAt(name, curProgram); }

void CPluginBasis::getProgramNameAt(char* text, int program) {
    if (!isValidProgram(program)) return vst2::copyString(text, "", kVstMaxProgNameLen);
    // A name from a host's chunk may lack its terminator: read no further than the field.
    const char* field = reinterpret_cast<const char*>(m_ppPrograms[program][m_nNumProgramParams]);
    char name[kVstMaxProgNameLen];
    const std::size_t length = vst2::boundedLength(
        field, std::min<std::size_t>(sizeof(name) - 1, static_cast<std::size_t>(m_nProgramNameSize)));
    std::memcpy(name, field, length);
    name[length] = '\0';
    vst2::copyString(text, name, kVstMaxProgNameLen);
}

void CPluginBasis::setProgramName(char* name) {
    if (!isValidProgram(curProgram) || name == nullptr) return;
    char* field = reinterpret_cast<char*>(m_ppPrograms[curProgram][m_nNumProgramParams]);
    vst2::copyString(field, name,
                     std::min<std::size_t>(kVstMaxProgNameLen, static_cast<std::size_t>(m_nProgramNameSize)));
}

VstInt32 CPluginBasis::getChunk(void** data, bool isPreset) {
    if (data == nullptr) return 0;
    *data = nullptr;
    if (!isValidProgram(curProgram)) return 0;
    // Brings the current record up to date and back to big-endian. The host then gets a pointer
    // into the bank itself, not a copy, so later stores and loads change the bytes it sees.
    storeProgram(curProgram);
    *data = isPreset ? programRecord(curProgram) : programRecord(0);
    return isPreset ? m_nProgramSize : m_nProgramSize * m_nNumPrograms;
}

VstInt32 CPluginBasis::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    if (data == nullptr || !isValidProgram(curProgram)) return 0;
    // The current record is in machine order; storing it first keeps the bytes that a short
    // chunk leaves alone meaningful when it is loaded again.
    storeProgram(curProgram);
    unsigned char* target = isPreset ? programRecord(curProgram) : programRecord(0);
    const VstInt32 capacity = isPreset ? m_nProgramSize : m_nProgramSize * m_nNumPrograms;
    // A negative size counts as 0 and a surplus is cut off. With 76-byte programs, a bank chunk of
    // 100 bytes replaces program 0 and the first 24 bytes of program 1.
    const VstInt32 bytes = byteSize < 0 ? 0 : std::min(byteSize, capacity);
    // The host may hand back the very chunk that getChunk gave it.
    if (bytes > 0) std::memmove(target, data, static_cast<std::size_t>(bytes));
    // Brings parameters and editor in line with the new bytes; the other programs stay big-endian
    // until they are selected.
    loadProgram(curProgram);
    return 0;
}

// Reverses four bytes in place, so a second call undoes the first: 1.0f, stored little-endian as
// 00 00 80 3F, becomes 3F 80 00 00.
void CPluginBasis::swapValue(void* word) {
    unsigned char* b = static_cast<unsigned char*>(word);
    unsigned char t = b[0];
    b[0] = b[3];
    b[3] = t;
    t = b[1];
    b[1] = b[2];
    b[2] = t;
}

void CPluginBasis::swapValues(void* data, int bytes) {
    // A block whose length is not a multiple of four stays unswapped in storing and loading alike,
    // so the two still mirror each other.
    if (data == nullptr || bytes <= 0 || bytes % 4 != 0) return;
    unsigned char* b = static_cast<unsigned char*>(data);
    for (int i = 0; i < bytes; i += 4) swapValue(b + i);
}

void CPluginBasis::loadFactoryBank() {
    if (m_pFactoryBank == nullptr || m_pBank == nullptr) return;
    const int bytes = m_nNumPrograms * m_nProgramSize;
    // The length word must match the bank's layout exactly: ten programs of 76 bytes need 2 * 760
    // + 1 = 1521. Otherwise the bank stays as it is.
    if (m_nFactoryBankLength != 2 * bytes + 1) return;
    // The text must really hold the digits that its length word promises.
    if (vst2::boundedLength(m_pFactoryBank, static_cast<std::size_t>(2 * bytes)) != static_cast<std::size_t>(2 * bytes))
        return;
    std::vector<unsigned char> chunk(static_cast<std::size_t>(bytes));
    for (int i = 0; i < bytes; ++i) {
        // Byte i comes from the two digits at 2 * i, so "3F" gives 63; the third element holds the
        // terminator.
        char pair[3] = {};
        std::sscanf(m_pFactoryBank + 2 * i, "%2s", pair);
        unsigned int value = 0;
        std::sscanf(pair, "%X", &value);
        chunk[static_cast<std::size_t>(i)] = static_cast<unsigned char>(value);
    }
    // Through setChunk, so that the parameters also take the current program's new values.
    setChunk(chunk.data(), bytes, false);
}
