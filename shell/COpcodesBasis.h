#pragma once
// The parameter table: one ParameterRecord and one change flag per parameter, conversion
// between plain values and the host's normalised 0..1 values with snapping to steps, data
// blocks for parameters larger than one float, and the counters through which the plug-in
// and the editor see program loads and polling passes.
//
// Three kinds of access: set operations write and flag the parameter as changed, get
// operations read without side effect, take operations read and consume the flag. There is
// one flag per record for all readers.
//
// Threads: the user-interface thread (host parameter calls, programs, editor) and the audio
// thread (the parameter push, automation played on the audio thread) use the table without
// a lock. Values and flags are accessed as atomic words and the counters are atomics, so
// every value and flag is written whole and no count is lost between the threads. Indices
// outside the table are ignored by writes and read as 0 (track count and style as -1).

#include <atomic>
#include <cstdint>

#include "shell/ParameterRecord.h"

class COpcodesBasis {
public:
    // count records, each a copy of kDefaultParameterRecord; no data blocks.
    explicit COpcodesBasis(int count);
    virtual ~COpcodesBasis();
    COpcodesBasis(const COpcodesBasis&) = delete;
    COpcodesBasis& operator=(const COpcodesBasis&) = delete;

    // [any thread] from here to clearChanged: values, data blocks and flags
    virtual void setValue(int index, float plain);
    virtual float takeValue(int index);
    virtual float getValue(int index);
    // Snaps x to the parameter's steps and stores the plain value; no clamping.
    virtual void setNormalized(int index, float x);
    virtual float takeNormalized(int index);
    virtual float getNormalized(int index);
    // bytes 0 means the parameter's size; copies stay inside the data block.
    virtual void setData(int index, const void* source, int bytes, int offset);
    virtual void takeData(int index, void* destination, int bytes, int offset);
    virtual void getData(int index, void* destination, int bytes, int offset);
    virtual void setChanged(int index);
    virtual void clearChanged(int index);
    // [main thread] from here to resetChanged: installing records
    virtual void defineParameter(int index, float defaultValue, float min, float max, float step, const char* label,
                                 const char* name, const char* friendlyName, int style, int active, int size);
    // Installs a copy at the record's own index (ignored outside the table) and computes
    // its range factors. Throws std::bad_alloc when the record's new data block cannot be
    // had; the table then keeps the record and block it had.
    virtual void setRecord(const ParameterRecord& record);

    // [any thread]
    float getDefaultNormalized(int index) const;
    float plainToNormalized(int index, float plain) const;
    float normalizedToPlain(int index, float x) const;
    bool isChanged(int index) const;
    // [main thread] Every active parameter flagged as changed once.
    void resetChanged();
    // [any thread]
    bool hasData(int index) const;
    int getSize(int index) const;
    float getSteps(int index) const;
    // [main thread] from here on. Installs the first min(n, count) records. keepValues: the running values stay (the
    // caller's records receive them) and only records with a data block are installed
    // again, keeping their data as far as the new block holds it.
    void loadRecords(ParameterRecord* records, int n, bool keepValues);

    void setControl(int index, int tag);
    int getNumTracks(int index) const;
    int getStyle(int index) const;

    int getCount() const { return m_nCount; }
    bool isValidIndex(int index) const { return index >= 0 && index < m_nCount; }
    // The record, or null outside the table.
    const ParameterRecord* getRecord(int index) const;

    const int m_nCount;
    ParameterRecord* const m_pRecords;
    unsigned char** const m_ppData;
    std::atomic<int> m_nChangedCount;
    std::atomic<bool> m_bEditorPolled;
    std::atomic<std::int16_t> m_nEditorPollDepth;
    std::atomic<std::int16_t> m_nProgramLoadDepth;

private:
    // Copies between a data block and memory, clipped to the block.
    int clipToBlock(int index, int bytes, int offset) const;
};
