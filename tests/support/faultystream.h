#pragma once
// A stream that fails on purpose, for tests that cut a session short, fill the disk or refuse a
// write or a sync. Put it in place of the real files with SetStreamOpener.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/filestream.h"

namespace testing_support {

// What a TFaultyStream does wrong, and what it has counted. One of them is shared by every stream
// opened with it, so that the writes of a whole session are counted across reopens. Faults of
// both kinds can be set at once; the defaults let everything pass.
struct TWriteFaults {
    enum class TKind {
        None,      // everything passes
        Cut,       // from write FailFrom on nothing more reaches the file: the process was killed or
                   // the drive pulled; that write may land in part (TornBytes), later ones not at all
        DiskFull,  // from write FailFrom on the file cannot grow: what lies past its end is cut off
    };
    TKind Kind = TKind::None;
    int64_t FailFrom = 0;   // the number of the first write that fails; writes count from 1
    int64_t TornBytes = 0;  // Cut: the bytes of the first failing write that still land
    bool PassSyncs = true;  // false: syncs are counted only (a test that needs no disk)

    bool FailWrites = false;               // every write writes nothing, every size change raises
    std::optional<int64_t> WritableBytes;  // writes stop after this many more bytes
    std::optional<int64_t> ReportedSize;   // what Size() claims
    std::function<void(int64_t position, int64_t count)> BeforeWrite;  // called before each write
    bool FailSyncs = false;                                            // every sync raises
    std::atomic<bool> FailReads = false;                               // every read raises
    bool ConcurrentReads = false;  // positioned reads may run side by side, as on the real file

    int64_t Writes = 0;              // writes and size changes so far
    int64_t Syncs = 0;               // syncs that succeeded
    std::atomic<int64_t> Reads = 0;  // reads so far
    int64_t WritesSinceSync = 0;     // writes and size changes after the last sync that succeeded

    // From now on everything passes; the counts stay.
    void Clear();
    // The counts start again from zero; the faults stay.
    void ResetCounts();
};

// Wraps a stream and fails its writes and syncs as the faults say. A write counts as one however
// many bytes it carries; a size change counts as a write. Reads pass unless FailReads.
class TFaultyStream final : public TStream {
public:
    TFaultyStream(std::unique_ptr<TStream> inner, TWriteFaults& faults);

    int64_t Read(void* buffer, int64_t count) override;
    int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override;
    bool ReadsConcurrently() const override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t size) override;
    void Sync() override;
    bool IsAtPath() override;
    TFileFailure WriteFailure() const override;

private:
    // Counts the read, and raises when reads fail.
    void CountRead();
    // Counts the write and says whether it must fail.
    bool NextWriteFails();
    bool CutOff() const;

    std::unique_ptr<TStream> inner_;
    TWriteFaults& faults_;
};

}  // namespace testing_support
