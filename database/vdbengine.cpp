/*
 * Carries out the engine's record changes and its two list queries. Each change first runs
 * CheckOpened, writes the file inside a CWriteBatch, and only after the write succeeds updates the
 * kind's id map and free list. For transactions it also keeps TransactionDays in step, and calls
 * it while the index object still holds what it needs. The queries only check that a base is open,
 * since they change nothing.
 */
#include "database/vdbengine.h"

#include <type_traits>
#include <vector>

#include "services/include.h"

// TransactionDays keeps a reference to TransactionIndexes, which is declared earlier in the class
// and so is already built.
CVDBEngine::CVDBEngine() : TransactionDays(TransactionIndexes) {}
CVDBEngine::~CVDBEngine() = default;

bool CVDBEngine::CheckBaseOpen(const AnsiString& tag) const
{
    if (BaseOpen())
        return true;
    LogWarning("[" + tag + "] Base not opened");
    return false;
}

bool CVDBEngine::CheckOpened(const AnsiString& tag)
{
    BeginChange();
    if (!CheckBaseOpen(tag)) {
        Refuse("No base is open.");
        return false;
    }
    // The probe rewrites the last record id as the header holds it: while a booking holds the
    // counters back (CDataBase::BookRule), the one in memory is ahead of the file.
    TBytes<4> probe{};
    try {
        // Reading the four bytes and writing them back unchanged leaves the file as it was, but a
        // file that cannot be read or written raises EFileError here, before the caller's change
        // begins.
        stream_->SetPosition(kCountersOffset);
        stream_->ReadBuffer(probe.data(), probe.size());
        stream_->SetPosition(kCountersOffset);
        stream_->WriteBuffer(probe.data(), probe.size());
        // Written to a file that is deleted or moved away, changes would be lost with the stream.
        if (!stream_->IsAtPath())
            throw EWriteError("The base file is no longer found under its name", TFileFailure::Gone);
        return true;
    } catch (const EFileError& e) {
        LogError("[" + tag + "] Can't initialize file stream.");
        LogError("[" + tag + "] File is corrupted or read only!");
        // The failure kind comes from the caught exception, so the user is told which kind of
        // failure stopped the write.
        ReportWriteFailure(e.Failure());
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
    uint32_t id = 0;
    // The id is taken before any write, so a base with no id left is refused with the file
    // untouched.
    if (!NextRecordId(id)) {
        LogError("[AddItem] No record ID left");
        Refuse("The base has no record id left.");
        return 0;
    }
    CWriteBatch batch(*this);
    TFreeIndexes& freeRecords = FreeRecordsOf<TBody>();
    // The free list is a stack: the slot freed last is the one reused first.
    const bool reuse = !freeRecords.empty();
    try {
        // A reused slot takes the new id; its old header is not read.
        const uint32_t offset = reuse ? freeRecords.top() : AppendOffset(kBodySize<TBody>);
        const CRecordHeader header{RecordState::Live, kRecordTypeOf<TBody>, 0, id, kBodySize<TBody>};
        WriteRecord(offset, header, Encode(body));
        // The slot is popped only after WriteRecord succeeds, so a failed write leaves it on the
        // free list for the next add.
        if (reuse)
            freeRecords.pop();
        lastItemId_ = id;
        // Emplace returning nullptr means no index object was added, so TransactionDays has
        // nothing new to follow.
        auto* const added = IndexesOf<TBody>().Emplace(id, offset, body);
        if constexpr (std::is_same_v<TBody, CTransactionRecord>)
            if (added != nullptr)
                TransactionDays.Add(*added);
    } catch (const EFileError& e) {
        LogError("[AddItem] Can't write record: " + AnsiString(e.what()));
        RefuseFileError(e);
        return 0;
    }
    // The record is in the file even if this fails; the next load raises the lagging counter.
    if (!HoldCounters)
        WriteCounters();
    // When the batch fails to end, 0 is returned even though the record and map entry were written
    // above.
    return batch.End() ? id : 0;
}

template <RecordBody TBody>
bool CVDBEngine::EditItem(uint32_t id, const TBody& body)
{
    if (!CheckOpened("EditItem"))
        return false;
    const auto found = IndexesOf<TBody>().find(id);
    if (found == IndexesOf<TBody>().end()) {
        RefuseMissingRecord();
        return false;
    }
    CWriteBatch batch(*this);
    auto* index = found->second.get();
    const auto bytes = Encode(body);
    try {
        // Only the body is rewritten, just past the header, so the state, type and id in the
        // header stay as they were.
        WriteBytes(int64_t{index->Offset} + kRecordHeaderSize, bytes.data(), bytes.size());
    } catch (const EFileError& e) {
        LogError("[EditItem] Can't write record ID: " + IntToStr(id) + ". " + e.what());
        RefuseFileError(e);
        return false;
    }
    if constexpr (std::is_same_v<TBody, CTransactionRecord>)
        TransactionDays.Change(*index, body);
    index->Body = body;
    return batch.End();
}

template <DeletableRecordBody TBody>
bool CVDBEngine::DelItem(uint32_t id, const TBody& /*kind*/)
{
    if (!CheckOpened("DelItem"))
        return false;
    auto& indexes = IndexesOf<TBody>();
    const auto found = indexes.find(id);
    if (found == indexes.end()) {
        RefuseMissingRecord();
        return false;
    }
    CWriteBatch batch(*this);
    const uint32_t offset = found->second->Offset;
    try {
        MarkRecordFree(offset);  // type, id and body stay in the file
    } catch (const EFileError& e) {
        LogError("[DelItem] Can't free record ID: " + IntToStr(id) + ". " + e.what());
        RefuseFileError(e);
        return false;
    }
    // The offset is pushed only once the record is marked free in the file, so a failed write
    // never offers a slot that is still live.
    FreeRecordsOf<TBody>().push(offset);
    if constexpr (std::is_same_v<TBody, CTransactionRecord>)
        TransactionDays.Remove(*found->second);
    indexes.erase(id);
    return batch.End();
}

// The templates are defined in this file, so each kind used elsewhere is instantiated here.
// DelItem has no exchange-rate instance because DeletableRecordBody excludes that kind.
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
    if (!CheckBaseOpen("GetItems"))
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
    if (!CheckBaseOpen("GetItemsInterval"))
        return false;
    // Only the dates of from and to count, not their ids. For example, from dated on one day and
    // to two days later yields every transaction of those three days. The result is kept in a
    // member so the iterators stay valid.
    transactionsByDay_ = TransactionDays.Interval(DayOf(from.Index->Body.Date), DayOf(to.Index->Body.Date));
    first = transactionsByDay_.cbegin();
    last = transactionsByDay_.cend();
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
    TransactionDays.Clear();
    // Replacing the list invalidates any iterators GetItemsInterval handed out.
    transactionsByDay_ = TTransactionRefs();
    MissingNamedRecordIds.clear();
    headerTextIds_.clear();
    ClearStrings();
}
