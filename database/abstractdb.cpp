#include "database/abstractdb.h"

#include <algorithm>
#include <limits>
#include <vector>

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
        return 0;
    }
    if (!BaseOpen())
        return 0;
    const uint32_t slotSize = StringSlotSize(slotClass);
    TFreeIndexes& freeSlots = FreeStringSlots[slotClass - RecordType::FirstStringSlot];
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
            if ((header.Id <= kInitialLastId || StringIndexes.contains(header.Id)) && !TakeNewStringId(header.Id))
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
        StringIndexes[header.Id] = offset;
        return header.Id;
    } catch (const EFileError& e) {
        LogError("[AddString] Can't write string: " + AnsiString(e.what()));
        return 0;
    }
}

// Hands out the next text id; its counter reaches the file header before the text does.
bool CAbstractDB::TakeNewStringId(uint32_t& id)
{
    if (LastStringId == std::numeric_limits<uint32_t>::max()) {
        LogError("[AddString] No string ID left");
        return false;
    }
    ++LastStringId;
    if (!WriteCounters())
        return false;
    id = LastStringId;
    return true;
}

AnsiString CAbstractDB::GetString(uint32_t id)
{
    if (id < kInitialLastId || !BaseOpen())
        return {};
    const auto found = StringIndexes.find(id);
    if (found == StringIndexes.end()) {
        LogWarning("[GetString] Can't find string ID: " + IntToStr(id));
        return {};
    }
    try {
        const CRecordHeader header = ReadRecordHeader(found->second);
        const uint32_t slotSize = StringSlotSize(header.Type);
        if (slotSize == 0) {
            LogError("[GetString] Unexpected String type: " + IntToStr(header.Type));
            return {};
        }
        AnsiString text(slotSize, '\0');
        Stream->ReadBuffer(text.data(), slotSize);
        const size_t end = text.find('\0');
        if (end != AnsiString::npos)
            text.resize(end);
        return text;
    } catch (const EFileError& e) {
        LogError("[GetString] Can't read string ID: " + IntToStr(id) + ". " + e.what());
        return {};
    }
}

bool CAbstractDB::DelString(uint32_t id)
{
    if (id < kInitialLastId)
        return true;
    if (!BaseOpen())
        return false;
    const auto found = StringIndexes.find(id);
    if (found == StringIndexes.end()) {
        LogWarning("[DelString] Can't find string ID: " + IntToStr(id));
        return false;
    }
    try {
        MarkRecordFree(found->second);
    } catch (const EFileError& e) {
        LogError("[DelString] Can't free string ID: " + IntToStr(id) + ". " + e.what());
        return false;
    }
    // The slot waits for the next load before it is reused.
    StringIndexes.erase(found);
    return true;
}

uint32_t CAbstractDB::EditString(uint32_t oldId, const AnsiString& text)
{
    if (text.size() > kMaxStringLength) {
        LogStringTooLong();
        return oldId;  // the old text stays
    }
    if (!BaseOpen())
        return 0;
    if (!DelString(oldId))
        LogWarning("[EditString] Can't find string ID: " + IntToStr(oldId) + ". String Added.");
    return AddString(text);
}

bool CAbstractDB::WriteCounters()
{
    if (!Stream)
        return false;
    TBytes<8> counters{};
    PutField<0>(counters, LastItemId);
    PutField<4>(counters, LastStringId);
    try {
        Stream->SetPosition(kCountersOffset);
        Stream->WriteBuffer(counters.data(), counters.size());
        return true;
    } catch (const EFileError& e) {
        LogError("[WriteCounters] Can't write counters, base closed. " + AnsiString(e.what()));
        Opened = false;
        Stream.reset();
        return false;
    }
}

void CAbstractDB::ClearStrings()
{
    StringIndexes.clear();
    FreeStringSlots = {};
}

// ---------------------------------------------------------------------------------------------
// Record access

CRecordHeader CAbstractDB::ReadRecordHeader(uint32_t offset)
{
    TRecordHeaderBytes bytes{};
    Stream->SetPosition(offset);
    Stream->ReadBuffer(bytes.data(), bytes.size());
    CRecordHeader header;
    Decode(bytes, header);
    return header;
}

void CAbstractDB::WriteRecordHeader(uint32_t offset, const CRecordHeader& header)
{
    const TRecordHeaderBytes bytes = Encode(header);
    Stream->SetPosition(offset);
    Stream->WriteBuffer(bytes.data(), bytes.size());
}

void CAbstractDB::MarkRecordFree(uint32_t offset)
{
    CRecordHeader header = ReadRecordHeader(offset);
    header.State = RecordState::Free;
    WriteRecordHeader(offset, header);
}

uint32_t CAbstractDB::AppendOffset(uint32_t bodySize)
{
    const int64_t size = Stream->Size();
    if (size + kRecordHeaderSize + bodySize > kMaxBaseFileSize)
        throw EWriteError("The base file would reach 4 GiB");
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

    const int64_t sizeBefore = Stream->Size();
    try {
        Stream->SetPosition(offset);
        Stream->WriteBuffer(record.data(), static_cast<int64_t>(record.size()));
    } catch (const EFileError&) {
        try {
            if (Stream->Size() > sizeBefore)
                Stream->SetSize(sizeBefore);
        } catch (const EFileError&) {
            // The load scan pads and frees a record cut short at the end of the file.
        }
        throw;
    }
    if (header.State != RecordState::Free) {
        Stream->SetPosition(offset);
        Stream->WriteBuffer(&header.State, 1);
    }
}
