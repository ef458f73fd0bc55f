#include "database/vdbengine.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "platform/dialogs.h"
#include "services/include.h"

CVDBEngine::CVDBEngine() = default;
CVDBEngine::~CVDBEngine() = default;

template <RecordBody TBody>
auto& CVDBEngine::IndexesOf()
{
    if constexpr (std::is_same_v<TBody, CCurrencyRecord>)
        return CurrencyIndexes;
    else if constexpr (std::is_same_v<TBody, CAccountRecord>)
        return AccountIndexes;
    else if constexpr (std::is_same_v<TBody, CSubTypeRecord>)
        return SubTypeIndexes;
    else if constexpr (std::is_same_v<TBody, CExchangeRateRecord>)
        return ExchangeRateIndexes;
    else if constexpr (std::is_same_v<TBody, CTransactionRecord>)
        return TransactionIndexes;
    else
        return PlnTransactionIndexes;
}

template <RecordBody TBody>
TFreeIndexes& CVDBEngine::FreeRecordsOf()
{
    if constexpr (std::is_same_v<TBody, CCurrencyRecord>)
        return FreeCurrencyRecords;
    else if constexpr (std::is_same_v<TBody, CAccountRecord>)
        return FreeAccountRecords;
    else if constexpr (std::is_same_v<TBody, CSubTypeRecord>)
        return FreeSubTypeRecords;
    else if constexpr (std::is_same_v<TBody, CExchangeRateRecord>)
        return FreeExchangeRateRecords;
    else if constexpr (std::is_same_v<TBody, CTransactionRecord>)
        return FreeTransactionRecords;
    else
        return FreePlnTransactionRecords;
}

bool CVDBEngine::CheckOpened(const AnsiString& tag)
{
    if (!BaseOpen()) {
        LogWarning("[" + tag + "] Base not opened");
        return false;
    }
    TBytes<4> probe{};
    PutField<0>(probe, LastItemId);
    try {
        Stream->SetPosition(kCountersOffset);
        Stream->WriteBuffer(probe.data(), probe.size());
        return true;
    } catch (const EFileError&) {
        LogError("[" + tag + "] Can't initialize file stream.");
        LogError("[" + tag + "] File is corrupted or read only!");
        MessageDlg("Can't initialize file stream.\nFile is corrupted or read only!", TMsgDlgType::Custom, mbOK);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Adding, rewriting and deleting records

template <RecordBody TBody>
uint32_t CVDBEngine::AddItem(const TBody& body)
{
    if (!CheckOpened("AddItem:"))
        return 0;
    if (LastItemId == std::numeric_limits<uint32_t>::max()) {
        LogError("[AddItem] No record ID left");
        return 0;
    }
    auto& indexes = IndexesOf<TBody>();
    using TIndex = typename std::remove_reference_t<decltype(indexes)>::mapped_type::element_type;
    TFreeIndexes& freeRecords = FreeRecordsOf<TBody>();
    const bool reuse = !freeRecords.empty();
    const uint32_t id = LastItemId + 1;
    try {
        // A reused slot takes the new id; its old header is not read.
        const uint32_t offset = reuse ? freeRecords.top() : AppendOffset(kBodySize<TBody>);
        auto index = std::make_unique<TIndex>(offset, body);
        const CRecordHeader header{RecordState::Live, kRecordTypeOf<TBody>, 0, id, kBodySize<TBody>};
        WriteRecord(offset, header, Encode(index->Body));
        if (reuse)
            freeRecords.pop();
        LastItemId = id;
        indexes.emplace(id, std::move(index));
    } catch (const EFileError& e) {
        LogError("[AddItem] Can't write record: " + AnsiString(e.what()));
        return 0;
    }
    // The record is in the file even if this fails; the next load raises the lagging counter.
    WriteCounters();
    return id;
}

template <RecordBody TBody>
bool CVDBEngine::EditItem(uint32_t id, const TBody& body)
{
    if (!CheckOpened("EditItem"))
        return false;
    auto& indexes = IndexesOf<TBody>();
    const auto found = indexes.find(id);
    if (found == indexes.end())
        return false;
    const auto bytes = Encode(body);
    try {
        Stream->SetPosition(int64_t{found->second->Offset} + kRecordHeaderSize);
        Stream->WriteBuffer(bytes.data(), bytes.size());
    } catch (const EFileError& e) {
        LogError("[EditItem] Can't write record ID: " + IntToStr(id) + ". " + e.what());
        return false;
    }
    found->second->Body = body;
    return true;
}

template <DeletableRecordBody TBody>
bool CVDBEngine::DelItem(uint32_t id, const TBody& /*kind*/)
{
    if (!CheckOpened("DelItem"))
        return false;
    auto& indexes = IndexesOf<TBody>();
    const auto found = indexes.find(id);
    if (found == indexes.end())
        return false;
    const uint32_t offset = found->second->Offset;
    try {
        MarkRecordFree(offset);  // type, id and body stay in the file
    } catch (const EFileError& e) {
        LogError("[DelItem] Can't free record ID: " + IntToStr(id) + ". " + e.what());
        return false;
    }
    FreeRecordsOf<TBody>().push(offset);
    indexes.erase(found);
    return true;
}

template uint32_t CVDBEngine::AddItem<CCurrencyRecord>(const CCurrencyRecord&);
template uint32_t CVDBEngine::AddItem<CAccountRecord>(const CAccountRecord&);
template uint32_t CVDBEngine::AddItem<CSubTypeRecord>(const CSubTypeRecord&);
template uint32_t CVDBEngine::AddItem<CExchangeRateRecord>(const CExchangeRateRecord&);
template uint32_t CVDBEngine::AddItem<CTransactionRecord>(const CTransactionRecord&);
template uint32_t CVDBEngine::AddItem<CPlnTransactionRecord>(const CPlnTransactionRecord&);
template bool CVDBEngine::EditItem<CCurrencyRecord>(uint32_t, const CCurrencyRecord&);
template bool CVDBEngine::EditItem<CAccountRecord>(uint32_t, const CAccountRecord&);
template bool CVDBEngine::EditItem<CSubTypeRecord>(uint32_t, const CSubTypeRecord&);
template bool CVDBEngine::EditItem<CExchangeRateRecord>(uint32_t, const CExchangeRateRecord&);
template bool CVDBEngine::EditItem<CTransactionRecord>(uint32_t, const CTransactionRecord&);
template bool CVDBEngine::EditItem<CPlnTransactionRecord>(uint32_t, const CPlnTransactionRecord&);
template bool CVDBEngine::DelItem<CCurrencyRecord>(uint32_t, const CCurrencyRecord&);
template bool CVDBEngine::DelItem<CAccountRecord>(uint32_t, const CAccountRecord&);
template bool CVDBEngine::DelItem<CSubTypeRecord>(uint32_t, const CSubTypeRecord&);
template bool CVDBEngine::DelItem<CTransactionRecord>(uint32_t, const CTransactionRecord&);
template bool CVDBEngine::DelItem<CPlnTransactionRecord>(uint32_t, const CPlnTransactionRecord&);

// ---------------------------------------------------------------------------------------------
// Queries

bool CVDBEngine::GetItems(TPlnTransactionInterval& list)
{
    if (!CheckOpened("GetItems"))
        return false;
    list = TPlnTransactionInterval();
    list.reserve(PlnTransactionIndexes.size());
    for (const auto& [id, index] : PlnTransactionIndexes)
        list.push_back({id, index.get()});
    return true;
}

bool CVDBEngine::GetItemsInterval(TTransactionRefs::const_iterator& first, TTransactionRefs::const_iterator& last,
                                  const CTransactionRef& from, const CTransactionRef& to)
{
    if (!CheckOpened("GetItemsInterval"))
        return false;
    TTransactionRefs refs;
    refs.reserve(TransactionIndexes.size());
    for (const auto& [id, index] : TransactionIndexes)
        refs.push_back({id, index.get()});
    TransactionsByDay = std::move(refs);

    const auto dayOf = [](const CTransactionRef& ref) { return DayOf(ref.Index->Body.Date); };
    // Day first, then id: a strict order even for damaged dates, which DayOf maps to whole days.
    std::sort(TransactionsByDay.begin(), TransactionsByDay.end(), [&](const CTransactionRef& a, const CTransactionRef& b) {
        const int64_t dayA = dayOf(a);
        const int64_t dayB = dayOf(b);
        return dayA != dayB ? dayA < dayB : a.Id < b.Id;
    });
    const int64_t fromDay = dayOf(from);
    const int64_t toDay = dayOf(to);
    first = std::partition_point(TransactionsByDay.cbegin(), TransactionsByDay.cend(),
                                 [&](const CTransactionRef& ref) { return dayOf(ref) < fromDay; });
    last = std::partition_point(TransactionsByDay.cbegin(), TransactionsByDay.cend(),
                                [&](const CTransactionRef& ref) { return dayOf(ref) <= toDay; });
    if (last < first)
        last = first;  // an interval that ends before it begins holds nothing
    return true;
}

void CVDBEngine::ClearRecords()
{
    CurrencyIndexes.clear();
    AccountIndexes.clear();
    SubTypeIndexes.clear();
    ExchangeRateIndexes.clear();
    TransactionIndexes.clear();
    PlnTransactionIndexes.clear();
    FreeCurrencyRecords = {};
    FreeAccountRecords = {};
    FreeSubTypeRecords = {};
    FreeExchangeRateRecords = {};
    FreeTransactionRecords = {};
    FreePlnTransactionRecords = {};
    TransactionsByDay = TTransactionRefs();
    ClearStrings();
}

// ---------------------------------------------------------------------------------------------
// Load scan

// One pass over the records of the file, from the stream position to its end. The position and
// the size are read anew before every record, so that records appended by the migration of old
// ones are reached in the same pass. Raises EFileError.
class CVDBEngine::CLoadScan {
public:
    explicit CLoadScan(CVDBEngine& engine) : Engine(engine), Stream(*engine.Stream) {}

    void Run()
    {
        for (int64_t offset = Stream.Position(); offset < Stream.Size(); offset = Stream.Position())
            ScanRecord(static_cast<uint32_t>(offset), ReadHeader(offset));
        RaiseCounters();
    }

private:
    static constexpr int64_t EndOf(uint32_t offset, uint32_t bodySize)
    {
        return int64_t{offset} + kRecordHeaderSize + bodySize;
    }

    CRecordHeader ReadHeader(int64_t offset)
    {
        TRecordHeaderBytes bytes{};
        const int64_t read = Stream.Read(bytes.data(), bytes.size());
        if (read < static_cast<int64_t>(bytes.size())) {
            // The rest of the header is zeros now; the body check below frees the record.
            LogWarning("[LoadRecords] Record header cut short at offset " + IntToStr(offset) + ": padded");
            Stream.SetSize(offset + kRecordHeaderSize);
        }
        CRecordHeader header;
        Decode(bytes, header);
        return header;
    }

    void ScanRecord(uint32_t offset, const CRecordHeader& header)
    {
        switch (header.Type) {
        case RecordType::Filler: SkipBody(offset, header); break;
        case RecordType::Currency: ScanCurrent<CCurrencyRecord>(offset, header); break;
        case RecordType::SubType: ScanCurrent<CSubTypeRecord>(offset, header); break;
        case RecordType::Account: ScanCurrent<CAccountRecord>(offset, header); break;
        case RecordType::ExchangeRate: ScanCurrent<CExchangeRateRecord>(offset, header); break;
        case RecordType::Transaction: ScanCurrent<CTransactionRecord>(offset, header); break;
        case RecordType::PlnTransaction: ScanCurrent<CPlnTransactionRecord>(offset, header); break;
        case RecordType::OldAccount101: Migrate(offset, header, InitOldRecord101, ConvertRecord101To103); break;
        case RecordType::OldTransaction200: Migrate(offset, header, InitOldRecord200, ConvertRecord200To206); break;
        case RecordType::OldTransaction201: Migrate(offset, header, InitOldRecord201, ConvertRecord201To206); break;
        case RecordType::OldPlnTransaction202: Migrate(offset, header, InitOldRecord201, ConvertRecord202To207); break;
        case RecordType::OldTransaction203: Migrate(offset, header, InitOldRecord203, ConvertRecord203To206); break;
        case RecordType::OldTransaction204: Migrate(offset, header, InitOldRecord204, ConvertRecord204To206); break;
        case RecordType::OldPlnTransaction205: Migrate(offset, header, InitOldRecord205, ConvertRecord205To207); break;
        default:
            if (StringSlotSize(header.Type) != 0) {
                ScanString(offset, header);
            } else {
                LogWarning("Unknown record missed. Record type: " + IntToStr(header.Type));
                SkipBody(offset, header);
            }
        }
    }

    // Free filler and records of unknown types are skipped by their body length. A length past
    // the end of the file is damage: it is cut to the end, so that it cannot swallow records
    // appended later, and the scan ends there.
    void SkipBody(uint32_t offset, CRecordHeader header)
    {
        const int64_t size = Stream.Size();
        if (EndOf(offset, header.Length) > size) {
            LogWarning("[LoadRecords] Record at offset " + IntToStr(offset) + " runs past the end of the file: cut to " +
                       IntToStr(size) + " bytes");
            header.Length = static_cast<uint32_t>(size - EndOf(offset, 0));
            Engine.WriteRecordHeader(offset, header);
        }
        Stream.SetPosition(EndOf(offset, header.Length));
    }

    void ScanString(uint32_t offset, CRecordHeader header)
    {
        const uint32_t slotSize = StringSlotSize(header.Type);
        CompleteCutRecord(offset, header, slotSize);
        MaxStringId = std::max(MaxStringId, header.Id);
        if (header.State == RecordState::Free)
            Engine.FreeStringSlots[header.Type - RecordType::FirstStringSlot].push(offset);
        else
            Engine.StringIndexes[header.Id] = offset;
        Stream.SetPosition(EndOf(offset, slotSize));
    }

    template <RecordBody TBody>
    void ScanCurrent(uint32_t offset, CRecordHeader header)
    {
        constexpr uint32_t bodySize = kBodySize<TBody>;
        if (header.Length == 0) {
            header.Length = bodySize;
            Engine.WriteRecordHeader(offset, header);
        }
        CompleteCutRecord(offset, header, bodySize);
        MaxRecordId = std::max(MaxRecordId, header.Id);
        if (header.State == RecordState::Free) {
            Engine.FreeRecordsOf<TBody>().push(offset);
        } else {
            auto& indexes = Engine.IndexesOf<TBody>();
            using TIndex = typename std::remove_reference_t<decltype(indexes)>::mapped_type::element_type;
            TBody body;
            ReadBody(offset, body);
            if (indexes.contains(header.Id))
                LogWarning("[LoadRecords] Duplicate record ID missed: " + IntToStr(header.Id));
            else
                indexes.emplace(header.Id, std::make_unique<TIndex>(offset, body));
        }
        Stream.SetPosition(EndOf(offset, bodySize));
    }

    // A live old record is converted and appended at the end of the file under its id; the old
    // place, live or free, becomes filler of the old length.
    template <typename TOld, typename TNew>
    void Migrate(uint32_t offset, CRecordHeader header, void (*init)(TOld&), TNew (*convert)(const TOld&))
    {
        constexpr uint32_t oldSize = kBodySize<TOld>;
        CompleteCutRecord(offset, header, oldSize);
        if (header.State != RecordState::Free) {
            TOld old;
            init(old);
            ReadBody(offset, old);
            const CRecordHeader converted{RecordState::Live, kRecordTypeOf<TNew>, 0, header.Id, kBodySize<TNew>};
            Engine.WriteRecord(Engine.AppendOffset(kBodySize<TNew>), converted, Encode(convert(old)));
        }
        header.Type = RecordType::Filler;
        header.Id = 0;
        header.Length = oldSize;
        Engine.WriteRecordHeader(offset, header);
        Stream.SetPosition(EndOf(offset, oldSize));
    }

    template <typename TBody>
    void ReadBody(uint32_t offset, TBody& body)
    {
        TBodyBytes<TBody> bytes{};
        Stream.SetPosition(EndOf(offset, 0));
        Stream.ReadBuffer(bytes.data(), bytes.size());
        Decode(bytes, body);
    }

    // A record of a fixed size that the end of the file cuts short is an interrupted append. The
    // file is padded with zeros to the record's full length and the record marked free, so that it
    // is neither read half-way nor left to swallow the next record appended.
    void CompleteCutRecord(uint32_t offset, CRecordHeader& header, uint32_t bodySize)
    {
        const int64_t end = EndOf(offset, bodySize);
        if (end <= Stream.Size())
            return;
        if (end > kMaxBaseFileSize)
            throw EWriteError("The base file would reach 4 GiB");
        LogWarning("[LoadRecords] Record cut short at offset " + IntToStr(offset) + ", type " + IntToStr(header.Type) +
                   ": padded and marked free");
        Stream.SetSize(end);
        header.State = RecordState::Free;
        Engine.WriteRecordHeader(offset, header);
    }

    // A file whose counters lag behind its records (an add interrupted before the counters were
    // written) would hand out ids that are already taken.
    void RaiseCounters()
    {
        if (MaxRecordId > Engine.LastItemId) {
            LogWarning("[LoadRecords] Last item ID raised from " + IntToStr(Engine.LastItemId) + " to " +
                       IntToStr(MaxRecordId));
            Engine.LastItemId = MaxRecordId;
        }
        if (MaxStringId > Engine.LastStringId) {
            LogWarning("[LoadRecords] Last string ID raised from " + IntToStr(Engine.LastStringId) + " to " +
                       IntToStr(MaxStringId));
            Engine.LastStringId = MaxStringId;
        }
    }

    CVDBEngine& Engine;
    TStream& Stream;
    uint32_t MaxRecordId = 0;
    uint32_t MaxStringId = 0;
};

bool CVDBEngine::LoadRecords()
{
    ClearRecords();
    if (!Stream)
        return false;
    try {
        const int64_t size = Stream->Size();
        if (size > kMaxBaseFileSize) {
            LogError("[LoadRecords] File is too large: " + IntToStr(size) + " bytes");
            return false;
        }
        CLoadScan(*this).Run();
    } catch (const EFileError& e) {
        LogError("[LoadRecords] Can't read records. " + AnsiString(e.what()));
        return false;
    }
    return WriteCounters();
}
