#include "database/abstractdb.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "services/include.h"

namespace {

// The text's bytes up to its first zero byte, then zeros to the end of the slot.
std::vector<uint8_t> EncodeStringSlot(const AnsiString& text, uint32_t slotSize)
{
    std::vector<uint8_t> slot(slotSize, 0);
    const size_t length = std::min(text.find('\0'), text.size());  // shorter than the slot
    std::copy_n(text.begin(), length, slot.begin());
    return slot;
}

// What the user is told when a change is not made.
const char kNoBaseOpen[] = "No base is open.";
const char kNoTextIdLeft[] = "The base has no text id left.";
const char kCannotRead[] = "The base file could not be read.";
const char* const kCannotWrite = CAbstractDB::kCannotWriteText;
// What the user is told when the base cannot be read or written, whatever the cause.
constexpr char kUnwritableText[] = "File is corrupted or read only!";

void LogStringTooLong()
{
    // The number is part of the message as it always was, whatever the real limit.
    LogError("[AddString] String length > " + IntToStr(1023));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text store

uint32_t CAbstractDB::AddString(const AnsiString& text)
{
    if (text.empty())
        return 0;
    const uint8_t slotClass = StringSlotClass(text.size());
    if (slotClass == 0) {
        LogStringTooLong();
        Refuse("A text is longer than " + IntToStr(kMaxStringLength) + " bytes.");
        return 0;
    }
    if (!BaseOpen()) {
        Refuse(kNoBaseOpen);
        return 0;
    }
    CWriteBatch batch(*this);
    const uint32_t slotSize = StringSlotSize(slotClass);
    TFreeIndexes& freeSlots = freeStringSlots_[slotClass - RecordType::FirstStringSlot];
    const bool reuse = !freeSlots.empty();
    try {
        CRecordHeader header;
        uint32_t offset = 0;
        if (reuse) {
            offset = freeSlots.top();
            header = ReadRecordHeader(offset);
            header.State = RecordState::Live;
            header.Length = slotSize;
            // A damaged file may hold a free slot whose id names a live text (or no text at all);
            // reusing that id would take the other text's place.
            if ((header.Id <= kInitialLastId || stringIndexes_.contains(header.Id)) && !TakeNewStringId(header.Id))
                return 0;
        } else {
            offset = AppendOffset(slotSize);
            if (!TakeNewStringId(header.Id))
                return 0;
            header.Type = slotClass;
            header.Length = slotSize;
        }
        WriteRecord(offset, header, EncodeStringSlot(text, slotSize));
        if (reuse)
            freeSlots.pop();
        stringIndexes_.Set(header.Id, offset, std::string_view(text.data(), std::min(text.find('\0'), text.size())));
        return batch.End() ? header.Id : 0;
    } catch (const EFileError& e) {
        LogError("[AddString] Can't write string: " + AnsiString(e.what()));
        RefuseFileError(e);
        return 0;
    }
}

// Hands out the next text id; its counter reaches the file header before the text does. A counter
// that has run out starts again below, where the file leaves ids unused.
bool CAbstractDB::TakeNewStringId(uint32_t& id)
{
    uint32_t next = lastStringId_;
    bool recovered = false;
    do {
        if (next == std::numeric_limits<uint32_t>::max()) {
            if (recovered || !RecoverStringIds()) {
                LogError("[AddString] No string ID left");
                Refuse(kNoTextIdLeft);
                return false;
            }
            recovered = true;
            // The counter now stands on the last id in use below the run of unused ones.
            next = lastStringId_;
        }
        ++next;
    } while (missingNamedTextIds_.contains(next));
    lastStringId_ = next;
    if (!WriteCounters())
        return false;
    id = lastStringId_;
    return true;
}

AnsiString CAbstractDB::GetString(uint32_t id)
{
    if (id < kInitialLastId || !BaseOpen())
        return {};
    const CTextEntry* entry = stringIndexes_.Find(id);
    if (entry == nullptr) {
        LogWarning("[GetString] Can't find string ID: " + IntToStr(id));
        return {};
    }
    if (entry->Held)
        return AnsiString(stringIndexes_.HeldText(*entry));
    try {
        // The header with a slot of the two smallest classes, as nearly every text has, in one read.
        TBytes<kRecordHeaderSize + kStringSlotSizes[1]> head{};
        stream_->SetPosition(entry->Offset);
        const auto got = static_cast<size_t>(stream_->Read(head.data(), static_cast<int64_t>(head.size())));
        if (got < kRecordHeaderSize)
            throw EReadError("Stream read error");
        TRecordHeaderBytes headerBytes{};
        std::copy_n(head.begin(), headerBytes.size(), headerBytes.begin());
        CRecordHeader header;
        Decode(headerBytes, header);
        const uint32_t slotSize = StringSlotSize(header.Type);
        if (slotSize == 0) {
            LogError("[GetString] Unexpected String type: " + IntToStr(header.Type));
            return {};
        }
        AnsiString text(slotSize, '\0');
        const size_t inHead = std::min<size_t>(slotSize, got - kRecordHeaderSize);
        std::copy_n(head.begin() + kRecordHeaderSize, inHead, text.begin());
        if (inHead < slotSize)  // the stream stands right after what the first read gave
            stream_->ReadBuffer(text.data() + inHead, slotSize - inHead);
        const size_t end = text.find('\0');
        if (end != AnsiString::npos)
            text.resize(end);
        stringIndexes_.Keep(id, entry->Offset, text);
        return text;
    } catch (const EFileError& e) {
        LogError("[GetString] Can't read string ID: " + IntToStr(id) + ". " + e.what());
        return {};
    }
}

void CAbstractDB::HoldStrings(std::vector<uint32_t> ids)
{
    if (!BaseOpen())
        return;
    std::vector<CPendingText> pending;
    constexpr size_t kAhead = 8;  // lookups under way at once
    for (size_t next = 0; next < ids.size(); ++next) {
        if (next + kAhead < ids.size())
            stringIndexes_.Prefetch(ids[next + kAhead]);
        const uint32_t id = ids[next];
        if (id < kInitialLastId)
            continue;
        const size_t place = stringIndexes_.LivePlace(id);
        if (place == TStringIndexes::kNowhere)
            continue;
        const CTextEntry& entry = stringIndexes_.EntryAt(place);
        if (entry.Held)
            __builtin_prefetch(stringIndexes_.HeldText(entry).data());
        else
            pending.push_back({entry.Offset, id, place});
    }
    if (pending.empty())
        return;
    std::sort(pending.begin(), pending.end(), [](const CPendingText& a, const CPendingText& b) {
        return a.Offset != b.Offset ? a.Offset < b.Offset : a.Id < b.Id;
    });
    pending.erase(std::unique(pending.begin(), pending.end(),
                              [](const CPendingText& a, const CPendingText& b) { return a.Id == b.Id; }),
                  pending.end());
    // Nearby slots are read together: reading that many bytes more costs less than one read more.
    constexpr uint64_t kMergedGap = 4096;
    constexpr uint64_t kMaxRun = 1 << 16;
    std::vector<CTextRun> runs;
    for (size_t first = 0; first < pending.size();) {
        const uint64_t start = pending[first].Offset;
        uint64_t end = start + kHeldSlotRead;
        size_t last = first + 1;
        while (last < pending.size() && pending[last].Offset <= end + kMergedGap &&
               pending[last].Offset + kHeldSlotRead - start <= kMaxRun)
            end = pending[last++].Offset + kHeldSlotRead;
        runs.push_back({first, last, start, end});
        first = last;
    }
    // Each read is a system call of its own, whatever it brings, so many of them go faster side by
    // side: a reader for every core, up to kMostTextReaders, while the caller waits. The texts are
    // held here afterwards.
    constexpr size_t kThreadedRuns = 256;
    constexpr size_t kRunsAtOnce = 32;  // what a reader takes on at a time
    std::vector<std::vector<CReadText>> read(1);
    std::atomic<size_t> taken{0};
    const auto readRuns = [&](unsigned reader) {
        std::vector<uint8_t> bytes;
        for (size_t from; (from = taken.fetch_add(kRunsAtOnce)) < runs.size();)
            for (size_t run = from; run < std::min(from + kRunsAtOnce, runs.size()); ++run)
                ReadTextRun(runs[run], pending, bytes, read[reader]);
    };
    const unsigned cores = std::thread::hardware_concurrency();
    const bool sideBySide = cores > 1 && runs.size() >= kThreadedRuns && stream_->ReadsConcurrently();
    if (sideBySide && !textReaders_)
        textReaders_ = std::make_unique<CTaskThreads>(std::min(cores, kMostTextReaders));
    if (const unsigned readers = sideBySide ? textReaders_->Count() : 1; readers > 1) {
        read.resize(readers);
        textReaders_->RunAll(readers, readRuns);
    } else {
        readRuns(0);
    }
    for (const std::vector<CReadText>& texts : read)
        for (const CReadText& text : texts)
            stringIndexes_.KeepAt(text.Place, text.Offset, text.Text());
}

void CAbstractDB::ReadTextRun(const CTextRun& run, std::span<const CPendingText> pending, std::vector<uint8_t>& bytes,
                              std::vector<CReadText>& texts) const
{
    bytes.resize(run.End - run.Start);
    size_t got = 0;
    try {
        got = static_cast<size_t>(
            stream_->ReadAt(static_cast<int64_t>(run.Start), bytes.data(), static_cast<int64_t>(bytes.size())));
    } catch (const EFileError&) {
        return;  // GetString reads these again and says why they cannot be read
    }
    for (size_t first = run.First; first < run.Last; ++first) {
        const CPendingText& text = pending[first];
        const size_t at = text.Offset - run.Start;
        if (at + kRecordHeaderSize > got)
            continue;
        TRecordHeaderBytes headerBytes{};
        std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(at), headerBytes.size(), headerBytes.begin());
        CRecordHeader header;
        Decode(headerBytes, header);
        const uint32_t slotSize = StringSlotSize(header.Type);
        if (slotSize == 0 || slotSize > kStringSlotSizes[1] || at + kRecordHeaderSize + slotSize > got)
            continue;
        CReadText read{text.Place, text.Offset, 0, {}};
        const auto* slot = bytes.data() + at + kRecordHeaderSize;
        read.Length = static_cast<uint8_t>(std::find(slot, slot + slotSize, uint8_t{0}) - slot);
        std::copy_n(slot, read.Length, read.Bytes.begin());
        texts.push_back(read);
    }
}

bool CAbstractDB::DelString(uint32_t id, bool wipe)
{
    if (id < kInitialLastId)
        return true;
    if (!BaseOpen())
        return false;
    if (const auto shared = sharedTextNamings_.find(id); shared != sharedTextNamings_.end() && shared->second > 1) {
        --shared->second;
        LogWarning("[DelString] String ID " + IntToStr(id) + " is named elsewhere as well: kept");
        return true;
    }
    const CTextEntry* entry = stringIndexes_.Find(id);
    if (entry == nullptr) {
        LogWarning("[DelString] Can't find string ID: " + IntToStr(id));
        return false;
    }
    CWriteBatch batch(*this);
    try {
        if (wipe) {
            const std::vector<uint8_t> zeros(StringSlotSize(ReadRecordHeader(entry->Offset).Type), 0);
            WriteBytes(int64_t{entry->Offset} + kRecordHeaderSize, zeros.data(), static_cast<int64_t>(zeros.size()));
        }
        MarkRecordFree(entry->Offset);
    } catch (const EFileError& e) {
        LogError("[DelString] Can't free string ID: " + IntToStr(id) + ". " + e.what());
        RefuseFileError(e);
        return false;
    }
    // The slot waits for the next load before it is reused.
    stringIndexes_.erase(id);
    return batch.End();
}

uint32_t CAbstractDB::EditString(uint32_t oldId, const AnsiString& text)
{
    if (text.size() > kMaxStringLength) {
        LogStringTooLong();
        return oldId;  // the old text stays
    }
    if (!BaseOpen())
        return 0;
    CWriteBatch batch(*this);
    if (!DelString(oldId))
        LogWarning("[EditString] Can't find string ID: " + IntToStr(oldId) + ". String Added.");
    const uint32_t id = AddString(text);
    return batch.End() ? id : 0;
}

bool CAbstractDB::WriteCounters()
{
    if (!stream_)
        return false;
    TBytes<8> counters{};
    PutField<0>(counters, lastItemId_);
    PutField<4>(counters, lastStringId_);
    try {
        WriteBytes(kCountersOffset, counters.data(), counters.size());
        return true;
    } catch (const EFileError& e) {
        LogError("[WriteCounters] Can't write counters, base closed. " + AnsiString(e.what()));
        GiveUpStream();
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Writing and durability

CAbstractDB::CWriteBatch::CWriteBatch(CAbstractDB& base) : base_(&base)
{
    if (base.batchDepth_++ == 0) {
        base.batchStartCount_ = base.changeCount_;
        base.ForgetWriteFailure();
    }
}

CAbstractDB::CWriteBatch::~CWriteBatch()
{
    End();
}

bool CAbstractDB::CWriteBatch::End()
{
    if (base_ == nullptr)
        return true;
    CAbstractDB& base = *std::exchange(base_, nullptr);
    if (--base.batchDepth_ > 0)
        return true;  // the outermost batch syncs and tells
    // Nothing written: nothing to wait for.
    const bool synced = base.changeCount_ == base.batchStartCount_ || base.SyncChanges();
    if (std::exchange(base.writeFailed_, false))
        base.TellWriteFailure();
    return synced;
}

void CAbstractDB::BeginChange()
{
    if (batchDepth_ == 0)
        refusal_ = CRefusal();
}

void CAbstractDB::Refuse(const AnsiString& reason)
{
    if (refusal_.Reason.empty())
        refusal_.Reason = reason;
}

void CAbstractDB::RefuseFileError(const EFileError& error)
{
    if (dynamic_cast<const EReadError*>(&error))
        Refuse(kCannotRead);
    else
        Refuse(kCannotWrite);
}

void CAbstractDB::ReportWriteFailure(TFileFailure failure)
{
    if (batchDepth_ > 0) {
        writeFailed_ = true;
        NoteFailure(failure);
    } else {
        failure_ = failure;
        TellWriteFailure();
    }
}

void CAbstractDB::NoteFailure(TFileFailure failure)
{
    if (failure_ == TFileFailure::Unknown)
        failure_ = failure;
}

TFileFailure CAbstractDB::TakeFailure()
{
    return std::exchange(failure_, TFileFailure::Unknown);
}

AnsiString CAbstractDB::FailureMessage(const AnsiString& firstLine, const AnsiString& tag)
{
    AnsiString message = firstLine + "\n" + kUnwritableText;
    const AnsiString cause = FileFailureText(TakeFailure());
    if (!cause.empty()) {
        LogError("[" + tag + "] " + cause);
        message += "\n" + cause;
    }
    return message;
}

void CAbstractDB::TellWriteFailure()
{
    Refuse(kCannotWrite);
    refusal_.Told = true;
    if (tellingFailure_)
        return;
    tellingFailure_ = true;
    MessageDlg(FailureMessage("Can't initialize file stream.", "Write"), TMsgDlgType::Custom, mbOK);
    tellingFailure_ = false;
}

bool CAbstractDB::SyncChanges()
{
    if (changeCount_ == syncedCount_ || !stream_)
        return true;
    try {
        stream_->Sync();
    } catch (const EFileError& e) {
        LogError("[Sync] Can't write the base to disk, base closed. " + AnsiString(e.what()));
        GiveUpStream();
        writeFailed_ = true;
        NoteFailure(e.Failure());
        return false;
    }
    syncedCount_ = changeCount_;
    return true;
}

void CAbstractDB::WriteBytes(int64_t offset, const void* bytes, int64_t count)
{
    Change([&] {
        stream_->SetPosition(offset);
        stream_->WriteBuffer(bytes, count);
    });
}

void CAbstractDB::Resize(int64_t size)
{
    Change([&] { stream_->SetSize(size); });
}

void CAbstractDB::ReleaseStream()
{
    SyncChanges();
    stream_.reset();
}

void CAbstractDB::GiveUpStream()
{
    opened_ = false;
    stream_.reset();
    syncedCount_ = changeCount_;  // nothing left that could be synced
}

void CAbstractDB::ClearStrings()
{
    stringIndexes_.clear();
    freeStringSlots_ = {};
    missingNamedTextIds_.clear();
    sharedTextNamings_.clear();
    textReaders_.reset();
}

// ---------------------------------------------------------------------------------------------
// Record access

CRecordHeader CAbstractDB::ReadRecordHeader(uint32_t offset)
{
    TRecordHeaderBytes bytes{};
    stream_->SetPosition(offset);
    stream_->ReadBuffer(bytes.data(), bytes.size());
    CRecordHeader header;
    Decode(bytes, header);
    return header;
}

void CAbstractDB::WriteRecordHeader(uint32_t offset, const CRecordHeader& header)
{
    const TRecordHeaderBytes bytes = Encode(header);
    WriteBytes(offset, bytes.data(), bytes.size());
}

void CAbstractDB::MarkRecordFree(uint32_t offset)
{
    CRecordHeader header = ReadRecordHeader(offset);
    header.State = RecordState::Free;
    WriteRecordHeader(offset, header);
}

uint32_t CAbstractDB::AppendOffset(uint32_t bodySize)
{
    const int64_t size = stream_->Size();
    if (size + kRecordHeaderSize + bodySize > kMaxBaseFileSize) {
        Refuse("The base file would grow beyond 4 GiB.");
        throw EWriteError("The base file would reach 4 GiB");
    }
    return static_cast<uint32_t>(size);
}

void CAbstractDB::WriteRecord(uint32_t offset, const CRecordHeader& header, std::span<const uint8_t> body)
{
    // The record goes in marked free and is made live by a last one-byte write, so that an
    // interrupted write never leaves a live record with a partial body (or revives a deleted one).
    CRecordHeader pending = header;
    pending.State = RecordState::Free;
    std::vector<uint8_t> record(kRecordHeaderSize + body.size());
    const TRecordHeaderBytes headerBytes = Encode(pending);
    std::copy(headerBytes.begin(), headerBytes.end(), record.begin());
    std::copy(body.begin(), body.end(), record.begin() + kRecordHeaderSize);

    const int64_t sizeBefore = stream_->Size();
    try {
        WriteBytes(offset, record.data(), static_cast<int64_t>(record.size()));
    } catch (const EFileError&) {
        try {
            if (stream_->Size() > sizeBefore)
                Resize(sizeBefore);
        } catch (const EFileError&) {
            // The load scan pads and frees a record cut short at the end of the file.
        }
        throw;
    }
    if (header.State != RecordState::Free)
        WriteBytes(offset, &header.State, 1);
}
