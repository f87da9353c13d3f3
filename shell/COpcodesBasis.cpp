#include "shell/COpcodesBasis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "shell/AtomicField.h"

namespace {

// A negative count gives an empty table; every array size passes through here so that it agrees
// with m_nCount.
int nonNegative(int count) { return count > 0 ? count : 0; }

// The data-block pointers, all null; when they cannot be had, the records allocated
// before them are released (the destructor does not run for a constructor that throws).
unsigned char** newDataPointers(int count, ParameterRecord* records) {
    try {
        return new unsigned char*[static_cast<std::size_t>(count)]();
    } catch (...) {
        delete[] records;
        throw;
    }
}

// Copies text into a field with at most maxLength characters and a terminator.
template <std::size_t N>
void copyField(char (&field)[N], const char* text, std::size_t maxLength) {
    // Zeroing first makes a null text an empty string and leaves the terminator in place, since at
    // most N - 1 characters are copied over it.
    std::memset(field, 0, N);
    if (text == nullptr) return;
    std::size_t length = 0;
    while (length < maxLength && length < N - 1 && text[length] != '\0') ++length;
    std::memcpy(field, text, length);
}

}  // namespace

// Members are initialised in the order the header declares them, and newDataPointers needs
// m_pRecords already set in order to release it on failure. Keep that order when adding or moving
// members.
COpcodesBasis::COpcodesBasis(int count)
    : m_nCount(nonNegative(count)),
      m_pRecords(new ParameterRecord[static_cast<std::size_t>(nonNegative(count))]),
      m_ppData(newDataPointers(nonNegative(count), m_pRecords)),
      m_nChangedCount(0),
      m_bEditorPolled(true),
      m_nEditorPollDepth(0),
      m_nProgramLoadDepth(0) {
    std::fill(m_pRecords, m_pRecords + m_nCount, kDefaultParameterRecord);
}

COpcodesBasis::~COpcodesBasis() {
    // Parameters without a block hold null here, which delete[] accepts.
    for (int i = 0; i < m_nCount; ++i) delete[] m_ppData[i];
    delete[] m_ppData;
    delete[] m_pRecords;
}

void COpcodesBasis::setValue(int index, float plain) {
    if (!isValidIndex(index)) return;
    // The value is stored before the flag is raised, so a thread that sees the flag through an
    // acquiring read also sees this value or a newer one. Inactive parameters are stored but not
    // flagged.
    shell::atomicStore(m_pRecords[index].m_fValue, plain);
    if (m_pRecords[index].m_bActive) setChanged(index);
}

float COpcodesBasis::getValue(int index) {
    return isValidIndex(index) ? shell::atomicLoad(m_pRecords[index].m_fValue) : 0.0f;
}

float COpcodesBasis::takeValue(int index) {
    if (!isValidIndex(index)) return 0.0f;
    // The flag goes first: a value written after this point flags the parameter again,
    // so no change is lost to the other thread.
    if (m_pRecords[index].m_bActive) clearChanged(index);
    return getValue(index);
}

// The stored value is the snapped one, so getNormalized can return something other than x: with
// range 0 to 10 and step 0.5, setting 0.52 stores 5.0 and reads back as 0.5.
void COpcodesBasis::setNormalized(int index, float x) { setValue(index, normalizedToPlain(index, x)); }

float COpcodesBasis::getNormalized(int index) { return plainToNormalized(index, getValue(index)); }

float COpcodesBasis::takeNormalized(int index) { return plainToNormalized(index, takeValue(index)); }

float COpcodesBasis::getDefaultNormalized(int index) const {
    if (!isValidIndex(index)) return 0.0f;
    const ParameterRecord& r = m_pRecords[index];
    return (r.m_fDefault - r.m_fMin) * r.m_fInvRange;
}

float COpcodesBasis::plainToNormalized(int index, float plain) const {
    if (!isValidIndex(index)) return 0.0f;
    const ParameterRecord& r = m_pRecords[index];
    // Multiplies by the reciprocal that setRecord computed. Nothing is clamped, so a plain value
    // outside the range gives a result outside 0 to 1.
    return (plain - r.m_fMin) * r.m_fInvRange;
}

float COpcodesBasis::normalizedToPlain(int index, float x) const {
    if (!isValidIndex(index)) return 0.0f;
    const ParameterRecord& r = m_pRecords[index];
    if (r.m_fSteps > 0.0f) {
        const float scaled = r.m_fSteps * x;
        // Rounds to the nearest whole step, halves upwards. With min 0, max 10 and step 0.5 there
        // are 20 steps; x = 0.52 gives 10.4, then floor(10.9) = 10, and 10 * 0.5 = 5.0.
        const double n = std::floor(static_cast<double>(scaled) + 0.5);
        float plain = static_cast<float>(n) * r.m_fStep + r.m_fMin;
        // For a range starting at 0, a result closer to zero than one step becomes exactly 0; the
        // small tolerance keeps a value of one full step from being caught by rounding error.
        if (r.m_fMin == 0.0f && static_cast<double>(std::fabs(plain) - r.m_fStep) < -1e-6) plain = 0.0f;
        return plain;
    }
    return (r.m_fMax - r.m_fMin) * x + r.m_fMin;
}

void COpcodesBasis::setChanged(int index) {
    if (!isValidIndex(index)) return;
    // The exchange returns the previous flag, so only the thread that turns it from 0 to 1 counts
    // it, even when both threads flag the same parameter at once.
    if (shell::atomicExchange(m_pRecords[index].m_bChanged, 1) == 0) ++m_nChangedCount;
}

void COpcodesBasis::clearChanged(int index) {
    if (!isValidIndex(index)) return;
    if (shell::atomicExchange(m_pRecords[index].m_bChanged, 0) == 0) return;
    int count = m_nChangedCount.load();
    // Decrements only while the count is positive. A plain decrement could go below zero if
    // resetChanged set the count to 0 between the flag exchange and this point.
    while (count > 0 && !m_nChangedCount.compare_exchange_weak(count, count - 1)) {
    }
}

bool COpcodesBasis::isChanged(int index) const {
    return isValidIndex(index) && shell::atomicLoad(m_pRecords[index].m_bChanged, __ATOMIC_ACQUIRE) != 0;
}

void COpcodesBasis::resetChanged() {
    for (int i = 0; i < m_nCount; ++i) clearChanged(i);
    // Starts the count afresh before the second pass, in which setChanged counts each active
    // parameter whose flag it raises.
    m_nChangedCount = 0;
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pRecords[i].m_bActive) setChanged(i);
    }
}

bool COpcodesBasis::hasData(int index) const { return isValidIndex(index) && m_pRecords[index].m_nSize != 4; }

int COpcodesBasis::getSize(int index) const { return isValidIndex(index) ? std::max(m_pRecords[index].m_nSize, 0) : 0; }

float COpcodesBasis::getSteps(int index) const { return isValidIndex(index) ? m_pRecords[index].m_fSteps : 0.0f; }

int COpcodesBasis::clipToBlock(int index, int bytes, int offset) const {
    if (!isValidIndex(index) || m_ppData[index] == nullptr) return 0;
    const int size = m_pRecords[index].m_nSize;
    // Zero is replaced before the range test, so it means the whole block, still shortened by the
    // offset: size 16, bytes 0 and offset 12 give 4. The final subtraction cannot overflow because
    // offset is already known to lie within the block.
    if (bytes == 0) bytes = size;
    if (bytes <= 0 || offset < 0 || offset >= size) return 0;
    return std::min(bytes, size - offset);
}

void COpcodesBasis::setData(int index, const void* source, int bytes, int offset) {
    if (!isValidIndex(index)) return;
    const int count = source != nullptr ? clipToBlock(index, bytes, offset) : 0;
    if (count > 0) std::memmove(m_ppData[index] + offset, source, static_cast<std::size_t>(count));
    // The flag is raised even if nothing was copied, as with a null source; loadRecords relies on
    // this for records that lose their block.
    if (m_pRecords[index].m_bActive) setChanged(index);
}

void COpcodesBasis::getData(int index, void* destination, int bytes, int offset) {
    const int count = destination != nullptr ? clipToBlock(index, bytes, offset) : 0;
    if (count > 0) std::memmove(destination, m_ppData[index] + offset, static_cast<std::size_t>(count));
}

void COpcodesBasis::takeData(int index, void* destination, int bytes, int offset) {
    if (!isValidIndex(index)) return;
    getData(index, destination, bytes, offset);
    if (m_pRecords[index].m_bActive) clearChanged(index);
}

void COpcodesBasis::setRecord(const ParameterRecord& record) {
    const int index = record.m_nIndex;
    if (!isValidIndex(index)) return;
    // The new block first: when it cannot be had, the table keeps the record and block it had.
    const std::size_t bytes = record.m_nSize > 4 ? static_cast<std::size_t>(record.m_nSize) : 0;
    unsigned char* block = bytes > 0 ? new unsigned char[bytes]() : nullptr;
    ParameterRecord& r = m_pRecords[index];
    r = record;
    delete[] m_ppData[index];
    m_ppData[index] = block;
    const float range = r.m_fMax - r.m_fMin;
    // An empty range has no normalised form; every value then reads as 0.
    r.m_fInvRange = range == 1.0f ? 1.0f : (range != 0.0f ? 1.0f / range : 0.0f);
    r.m_fSteps = r.m_fStep > 0.0f ? range / r.m_fStep : 0.0f;
    if (r.m_bActive) ++m_nChangedCount;
    r.m_szName[sizeof(r.m_szName) - 1] = '\0';
    r.m_szFriendlyName[sizeof(r.m_szFriendlyName) - 1] = '\0';
    r.m_szLabel[sizeof(r.m_szLabel) - 1] = '\0';
}

void COpcodesBasis::loadRecords(ParameterRecord* records, int n, bool keepValues) {
    if (records == nullptr) return;
    // A negative n makes the count negative, and the loop does not run.
    const int count = std::min(n, m_nCount);
    for (int i = 0; i < count; ++i) {
        if (!keepValues) {
            setRecord(records[i]);
            continue;
        }
        // Handing the running value to the caller's record also makes setRecord below reinstall
        // that value rather than the one the caller supplied. Values are read by position but
        // installed at the record's own m_nIndex, so with keepValues the records must be in index
        // order.
        records[i].m_fValue = takeValue(i);
        if (m_ppData[i] == nullptr) continue;
        // The data survive as far as the new record's block holds them. A record without a
        // block keeps nothing: the copies then pass no buffer (a byte count of 0 would mean
        // the whole block) and only take and set the change flag.
        const int newSize = records[i].m_nSize;
        // Keeps the shorter of the two lengths: from 16 bytes to 8 the first 8 survive; from 8 to
        // 16 all 8 survive and the rest stays zero from the fresh block. The copy in kept is
        // needed because setRecord deletes the old block.
        const int bytes = newSize > 4 ? std::min(newSize, m_pRecords[i].m_nSize) : 0;
        std::vector<unsigned char> kept(static_cast<std::size_t>(bytes));
        unsigned char* buffer = bytes > 0 ? kept.data() : nullptr;
        takeData(i, buffer, bytes, 0);
        setRecord(records[i]);
        setData(i, buffer, bytes, 0);
    }
}

void COpcodesBasis::defineParameter(int index, float defaultValue, float min, float max, float step, const char* label,
                                    const char* name, const char* friendlyName, int style, int active, int size) {
    ParameterRecord record = kDefaultParameterRecord;
    record.m_nIndex = index;
    record.m_fValue = defaultValue;
    record.m_fDefault = defaultValue;
    record.m_fMin = min;
    record.m_fMax = max;
    record.m_fStep = step;
    copyField(record.m_szLabel, label, 62);
    copyField(record.m_szName, name, 62);
    const bool noFriendlyName = friendlyName == nullptr || friendlyName[0] == '\0';
    copyField(record.m_szFriendlyName, noFriendlyName ? name : friendlyName, 62);
    record.m_nStyle = style;
    record.m_bActive = active;
    record.m_nSize = size;
    record.m_bChanged = 1;
    setRecord(record);
}

void COpcodesBasis::setControl(int index, int tag) {
    if (isValidIndex(index)) m_pRecords[index].m_nControl = tag;
}

int COpcodesBasis::getNumTracks(int index) const { return isValidIndex(index) ? m_pRecords[index].m_nTracks : -1; }

int COpcodesBasis::getStyle(int index) const { return isValidIndex(index) ? m_pRecords[index].m_nStyle : -1; }

const ParameterRecord* COpcodesBasis::getRecord(int index) const {
    // The pointer stays valid for the table's lifetime because the array is never reallocated, but
    // setRecord overwrites what it points to.
    return isValidIndex(index) ? &m_pRecords[index] : nullptr;
}
