#pragma once
// The bottom layer of the database: the stream of the open base file, the two id counters that the
// file header mirrors, and the text store. Every text of a base lives in the file as a string
// record in one of seven slot sizes, addressed by a text id; record bodies hold only text ids.
// Texts are read from the file on every lookup; only the id-to-offset map is held in memory.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <stack>

#include "database/records.h"
#include "platform/ansistring.h"
#include "platform/filestream.h"

// Text id to the file offset of its string record; live texts only.
using TStringIndexes = std::map<uint32_t, uint32_t>;
// File offsets of free records of one kind or slot class; the one pushed last is reused first.
using TFreeIndexes = std::stack<uint32_t, std::deque<uint32_t>>;

constexpr uint32_t kInitialLastId = 100;  // both counters of a new base: the first id handed out is 101
// Offset of the counters in the file header: the last record id, then the last text id.
constexpr int64_t kCountersOffset = 256;
// Record offsets are 32-bit, so a base file must stay below 4 GiB.
constexpr int64_t kMaxBaseFileSize = 0xFFFFFFFFLL;

class CAbstractDB {
public:
    CAbstractDB() = default;
    virtual ~CAbstractDB() = default;
    CAbstractDB(const CAbstractDB&) = delete;
    CAbstractDB& operator=(const CAbstractDB&) = delete;

    // The text of a text id; empty for an id below 100, with no base open, or on any failure
    // (logged).
    AnsiString GetString(uint32_t id);

protected:
    // Stores a text and returns its text id; 0 for an empty text, a text of 65536 bytes or more,
    // no open base or a failed write. A free slot collected by the load scan is reused with its
    // old text id; otherwise the text is appended under a new id.
    uint32_t AddString(const AnsiString& text);
    // Frees a text's slot (it is reused only after the next load). True also for an id below 100.
    bool DelString(uint32_t id);
    // Frees the old text and stores the new one; returns the new text id (0 for an empty text).
    // A text too long to be stored changes nothing and returns the old id.
    uint32_t EditString(uint32_t oldId, const AnsiString& text);
    // Writes both counters into the file header. When that fails the base is given up: the
    // stream is released and the opened flag cleared, so every later open check fails.
    bool WriteCounters();

    bool BaseOpen() const { return Opened && Stream; }
    // Forgets every text and free slot (used when a base is closed or loaded afresh).
    void ClearStrings();

    // Record access shared with the record engine; all of them raise EFileError.
    CRecordHeader ReadRecordHeader(uint32_t offset);
    void WriteRecordHeader(uint32_t offset, const CRecordHeader& header);
    // Sets the state byte of the record at offset to free, keeping the rest of its header.
    void MarkRecordFree(uint32_t offset);
    // The offset at which a record with a body of bodySize bytes can be appended; raises
    // EWriteError when the file would reach 4 GiB.
    uint32_t AppendOffset(uint32_t bodySize);
    // Writes header and body; the record becomes live only once all of it is written. A write that
    // fails after extending the file is cut off again, so that no partial record is left at its end.
    void WriteRecord(uint32_t offset, const CRecordHeader& header, std::span<const uint8_t> body);

    uint32_t LastItemId = kInitialLastId;  // the last record id handed out, shared by all kinds
    std::unique_ptr<TStream> Stream;     // of the open base file; none while no base is open
    bool Opened = false;                 // set while a base is open
    uint32_t LastStringId = kInitialLastId;  // the last text id handed out
    TStringIndexes StringIndexes;
    std::array<TFreeIndexes, 7> FreeStringSlots;  // per slot class 1 to 7

private:
    bool TakeNewStringId(uint32_t& id);
};
