#pragma once
// The bottom layer of the database: the stream of the open base file, the two id counters that the
// file header mirrors, and the text store. Every text of a base lives in the file as a string
// record in one of seven slot sizes, addressed by a text id; record bodies hold only text ids.
// The map from text id to file offset is held in memory, and so is a short text (up to 64 bytes:
// names, descriptions, most comments) once it has been looked up or stored, so that showing a
// month again does not read the file; a longer text is read at every lookup.
//
// Durability: every operation that changes the base runs in a write batch, and the outermost batch
// syncs the file (fdatasync) when it ends if it wrote anything, so a change is on stable storage
// when its operation returns. View state (the shown interval) is written without a sync of its own
// and reaches the disk with the next change or when the base is closed.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <stack>
#include <string_view>
#include <vector>

#include "database/records.h"
#include "database/taskthreads.h"
#include "database/textindex.h"
#include "platform/ansistring.h"
#include "platform/filestream.h"

using TStringIndexes = CTextIndex;
// File offsets of free records of one kind or slot class; the one pushed last is reused first.
using TFreeIndexes = std::stack<uint32_t, std::deque<uint32_t>>;

constexpr uint32_t kInitialLastId = kLastReservedId;  // both counters of a new base: the first id handed out is 101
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

    // Why the last change of the base that failed was not made, in words for the user.
    struct CRefusal {
        AnsiString Reason;  // one sentence; "" when no reason is known
        bool Told = false;  // the user has been shown a message about it already (a failed write)
    };
    // The refusal of the last operation that would have changed the base, kept until the next such
    // operation begins: read it when an add, edit or delete has returned 0 or false.
    const CRefusal& LastRefusal() const { return refusal_; }
    // The reason of a change refused because the file could not be written.
    static constexpr char kCannotWriteText[] = "The base file could not be written.";

    // Changes made while a batch is open reach stable storage together, when the outermost batch
    // ends. A tool that writes many records opens one around them all, to sync once at the end.
    // A write that fails within a batch is told to the user once, when the outermost batch ends.
    class CWriteBatch {
    public:
        explicit CWriteBatch(CAbstractDB& base);
        ~CWriteBatch();  // ends the batch unless End did (a failed sync is logged)
        CWriteBatch(const CWriteBatch&) = delete;
        CWriteBatch& operator=(const CWriteBatch&) = delete;

        // Ends the batch. False when it was the outermost, something was written and the sync
        // failed: the base is then given up, as after any failed write of the counters.
        bool End();

    private:
        CAbstractDB* base_;  // null once ended
    };

protected:
    // Stores a text and returns its text id; 0 for an empty text, a text of 65536 bytes or more,
    // no open base or a failed write. A free slot collected by the load scan is reused with its
    // old text id; otherwise the text is appended under a new id.
    uint32_t AddString(const AnsiString& text);
    // Makes the GetString calls for ids that follow find their texts at hand: the short texts not
    // held yet are read, in file order and nearby slots in one read, and held as GetString would
    // hold them; those held are fetched into the processor's cache. A text that cannot be read here
    // is left for GetString to read and report.
    void HoldStrings(std::vector<uint32_t> ids);
    // Frees a text's slot (it is reused only after the next load). True also for an id below 100,
    // and for a text that a damaged file names elsewhere as well, which stays (sharedTextNamings_).
    // With wipe the text's bytes are overwritten with zeros first (a password's); otherwise the
    // freed slot keeps them, as the format has it.
    bool DelString(uint32_t id, bool wipe = false);
    // Frees the old text and stores the new one; returns the new text id (0 for an empty text).
    // A text too long to be stored changes nothing and returns the old id.
    uint32_t EditString(uint32_t oldId, const AnsiString& text);
    // Writes both counters into the file header. When that fails the base is given up: the
    // stream is released and the opened flag cleared, so every later open check fails.
    bool WriteCounters();

    bool BaseOpen() const { return opened_ && stream_; }
    // An operation that changes the base begins: outside a write batch it forgets the refusal of
    // the operation before.
    void BeginChange();
    // Records why the change in progress is not made (also logged by the caller); the first reason
    // given within one change stands.
    void Refuse(const AnsiString& reason);
    // The refusal for a file error caught by an operation: a failed write has its reason already.
    void RefuseFileError(const EFileError& error);
    // Tells the user that the base cannot be written ("Can't initialize file stream."), with the
    // cause on a line of its own when the system gave one: at once outside a write batch, within
    // one when the outermost batch ends, so that one change shows one message however many of its
    // writes fail. Never while such a message is up.
    void ReportWriteFailure(TFileFailure failure = TFileFailure::Unknown);
    // Forgets a failure not yet told (a caller that has told the user its own way).
    void ForgetWriteFailure()
    {
        writeFailed_ = false;
        failure_ = TFileFailure::Unknown;
    }
    // Keeps the cause of a failure to tell with it (the first one known since the last telling),
    // and hands it over, forgotten.
    void NoteFailure(TFileFailure failure);
    TFileFailure TakeFailure();
    // The message that the base cannot be used: firstLine, "File is corrupted or read only!" and
    // the cause noted, if any, on a line of its own; the cause is logged with the tag.
    AnsiString FailureMessage(const AnsiString& firstLine, const AnsiString& tag);
    // Writes that change the file; all of them raise EFileError, and a failure within a write batch
    // is told to the user when the batch ends. Only the probes that rewrite what the file holds (the
    // open checks) write to the stream directly.
    void WriteBytes(int64_t offset, const void* bytes, int64_t count);
    void Resize(int64_t size);
    // Syncs what was written since the last sync, then releases the stream.
    void ReleaseStream();
    // Gives the base up after a failed write or sync: what is in memory may no longer be what the
    // file holds, so every later open check fails until a base is opened again.
    void GiveUpStream();
    // Forgets every text and free slot (used when a base is closed or loaded afresh).
    void ClearStrings();
    // Makes text ids available again once the counter has run out, where the file leaves any
    // unused (the record engine knows which); false when it leaves none.
    virtual bool RecoverStringIds() { return false; }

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

    uint32_t lastItemId_ = kInitialLastId;    // the last record id handed out, shared by all kinds
    std::unique_ptr<TStream> stream_;         // of the open base file; none while no base is open
    bool opened_ = false;                     // set while a base is open
    uint32_t lastStringId_ = kInitialLastId;  // the last text id handed out
    TStringIndexes stringIndexes_;
    std::array<TFreeIndexes, 7> freeStringSlots_;  // per slot class 1 to 7
    // Text ids above the counter that a damaged record still names: new texts pass them by, so
    // that none takes the place of a text the record lost. Filled by the load scan.
    std::set<uint32_t> missingNamedTextIds_;
    // Live texts that a damaged file names more than once (by records or header slots), with the
    // number of namings left: each DelString of such a text lets one of them go, and only the last
    // frees it. Filled by the load scan.
    std::map<uint32_t, uint32_t> sharedTextNamings_;

private:
    // Reading texts ahead (HoldStrings): a text to read, with the place of its entry; a run of them
    // read at once, pending[First, Last) within the bytes from Start to End; and a text read.
    struct CPendingText {
        uint32_t Offset;
        uint32_t Id;
        size_t Place;
    };
    struct CTextRun {
        size_t First;
        size_t Last;
        uint64_t Start;
        uint64_t End;
    };
    struct CReadText {
        size_t Place;
        uint32_t Offset;
        uint8_t Length = 0;
        std::array<char, kStringSlotSizes[1]> Bytes;
        std::string_view Text() const { return {Bytes.data(), Length}; }
    };
    // Only a slot of the two smallest classes holds a text short enough to be held.
    static constexpr uint32_t kHeldSlotRead = kRecordHeaderSize + kStringSlotSizes[1];
    static constexpr unsigned kMostTextReaders = 4;
    // Reads a run and adds the texts it holds that are short enough to be held; a run that cannot
    // be read adds none.
    void ReadTextRun(const CTextRun& run, std::span<const CPendingText> pending, std::vector<uint8_t>& bytes,
                     std::vector<CReadText>& texts) const;

    bool TakeNewStringId(uint32_t& id);
    // Syncs the file when something was written since the last sync; false (logged, the base
    // given up) when that fails.
    bool SyncChanges();

    void TellWriteFailure();
    // Runs one write of the file, counted first: a write that fails half-way may have changed it.
    template <typename TWrite>
    void Change(TWrite write)
    {
        ++changeCount_;
        try {
            write();
        } catch (const EFileError& e) {
            writeFailed_ = true;
            NoteFailure(e.Failure());
            throw;
        }
    }

    CRefusal refusal_;
    int batchDepth_ = 0;
    bool writeFailed_ = false;                      // within the outermost batch
    TFileFailure failure_ = TFileFailure::Unknown;  // the cause of a failure not yet told
    bool tellingFailure_ = false;                   // the message is up (its event loop may run more of the program)
    uint64_t changeCount_ = 0;                      // change writes so far
    uint64_t batchStartCount_ = 0;                  // changeCount_ when the outermost batch began
    uint64_t syncedCount_ = 0;                      // changeCount_ at the last sync
    // Started by the first HoldStrings with many texts to read; stopped when the texts are cleared.
    std::unique_ptr<CTaskThreads> textReaders_;
};
