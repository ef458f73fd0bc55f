/*
 * Wraps a real stream, forwards every call to it, and lets one shared TWriteFaults decide which
 * writes, size changes, syncs and reads fail. Writes and size changes both pass through
 * NextWriteFails. It counts them before deciding, so the first one is number 1 and is tested
 * against FailFrom. Reads are counted in CountRead, which raises when reads are set to fail. Sync
 * resets WritesSinceSync only when it succeeds.
 */
#include "support/faultystream.h"

#include <algorithm>
#include <utility>

namespace testing_support {

void TWriteFaults::Clear()
{
    Kind = TKind::None;
    FailFrom = 0;
    TornBytes = 0;
    FailWrites = false;
    WritableBytes.reset();
    ReportedSize.reset();
    BeforeWrite = {};
    FailSyncs = false;
    FailReads = false;
    ConcurrentReads = false;
}

void TWriteFaults::ResetCounts()
{
    Writes = 0;
    Syncs = 0;
    Reads = 0;
    WritesSinceSync = 0;
}

TFaultyStream::TFaultyStream(std::unique_ptr<TStream> inner, TWriteFaults& faults)
    : inner_(std::move(inner)), faults_(faults)
{
}

bool TFaultyStream::NextWriteFails()
{
    ++faults_.Writes;
    ++faults_.WritesSinceSync;
    // With FailFrom 3, writes 1 and 2 pass and every write from 3 on fails. Kind None never fails,
    // whatever FailFrom holds.
    return faults_.Kind != TWriteFaults::TKind::None && faults_.Writes >= faults_.FailFrom;
}

bool TFaultyStream::CutOff() const
{
    return faults_.Kind == TWriteFaults::TKind::Cut && faults_.Writes >= faults_.FailFrom;
}

int64_t TFaultyStream::Read(void* buffer, int64_t count)
{
    CountRead();
    return inner_->Read(buffer, count);
}

int64_t TFaultyStream::ReadAt(int64_t offset, void* buffer, int64_t count)
{
    CountRead();
    return inner_->ReadAt(offset, buffer, count);
}

void TFaultyStream::CountRead()
{
    ++faults_.Reads;
    if (faults_.FailReads)
        throw EReadError("Stream read error");
}

bool TFaultyStream::ReadsConcurrently() const
{
    return faults_.ConcurrentReads && inner_->ReadsConcurrently();
}

int64_t TFaultyStream::Write(const void* buffer, int64_t count)
{
    const bool fails = NextWriteFails();
    // The hook sees the position before the write and the full requested count, even when the
    // write then fails or is trimmed.
    if (faults_.BeforeWrite)
        faults_.BeforeWrite(inner_->Position(), count);
    // FailWrites overrides Kind and WritableBytes; the write has still been counted above.
    if (faults_.FailWrites)
        return 0;
    if (!fails) {
        if (!faults_.WritableBytes)
            return inner_->Write(buffer, count);
        // A budget of 10 bytes meeting a write of 16 lets 10 land and leaves 0, so later writes
        // land nothing.
        const int64_t allowed = std::min(count, *faults_.WritableBytes);
        *faults_.WritableBytes -= allowed;
        return inner_->Write(buffer, allowed);
    }
    int64_t landing = 0;
    if (faults_.Kind == TWriteFaults::TKind::Cut) {
        // Only the write numbered FailFrom lands part of its bytes: TornBytes, clamped to its
        // count. For example, 4 bytes of a 10-byte write. Later writes land nothing.
        landing = faults_.Writes == faults_.FailFrom ? std::clamp<int64_t>(faults_.TornBytes, 0, count) : 0;
    } else {
        // A full disk still lets a write overwrite bytes the file already has. At the end of the
        // file the room is 0.
        landing = std::clamp<int64_t>(inner_->Size() - inner_->Position(), 0, count);  // no room past the end
    }
    return landing > 0 ? inner_->Write(buffer, landing) : 0;
}

int64_t TFaultyStream::Seek(int64_t offset, TSeekOrigin origin)
{
    return inner_->Seek(offset, origin);
}

int64_t TFaultyStream::Size()
{
    return faults_.ReportedSize ? *faults_.ReportedSize : inner_->Size();
}

void TFaultyStream::SetSize(int64_t size)
{
    const bool fails = NextWriteFails();
    // A size change fails under FailWrites, once cut, or when a full disk would have to grow the
    // file; shrinking still passes on a full disk.
    if (faults_.FailWrites || (fails && (faults_.Kind == TWriteFaults::TKind::Cut || size > inner_->Size())))
        throw EWriteError("Cannot set the size: injected fault", WriteFailure());
    inner_->SetSize(size);
}

void TFaultyStream::Sync()
{
    // After a cut every sync raises too. With PassSyncs false the inner sync is skipped but still
    // counted as a success.
    if (faults_.FailSyncs || CutOff())
        throw EWriteError("Cannot flush: injected fault");
    if (faults_.PassSyncs)
        inner_->Sync();
    ++faults_.Syncs;
    faults_.WritesSinceSync = 0;
}

bool TFaultyStream::IsAtPath()
{
    return inner_->IsAtPath();
}

TFileFailure TFaultyStream::WriteFailure() const
{
    // A process killed or a drive pulled leaves no word of it behind.
    return faults_.Kind == TWriteFaults::TKind::DiskFull ? TFileFailure::DiskFull : TFileFailure::Unknown;
}

}  // namespace testing_support
