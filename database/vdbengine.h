#pragma once
// The record engine: every live record of the open base in memory, one id map per record kind,
// and the records themselves changed in place in the file. Ids come from one counter shared by all
// kinds; a freed record is reused by the next record of its own kind, last freed first.
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <type_traits>
#include <vector>

#include "database/abstractdb.h"
#include "database/records.h"
#include "database/transactiondays.h"
#include "platform/ansistring.h"

// One entry of the planned-transaction map.
struct CPlnTransactionRef {
    uint32_t Id = 0;
    CPlnTransactionIndex* Index = nullptr;
};

using TPlnTransactionInterval = std::vector<CPlnTransactionRef>;

// The widest run of ids within [low + 1, high] that none of `used` takes (sorted and unique as
// given or not), as its first and last id; the lowest such run of equal width. Nothing when every
// id is used.
struct CIdRun {
    uint32_t First = 0;
    uint32_t Last = 0;
};
std::optional<CIdRun> WidestUnusedRun(std::vector<uint32_t> used, uint32_t low, uint32_t high);

// Every record kind but the exchange rate can be deleted.
template <typename TBody>
concept DeletableRecordBody = RecordBody<TBody> && !std::is_same_v<TBody, CExchangeRateRecord>;

class CVDBEngine : public CAbstractDB {
public:
    CVDBEngine();
    ~CVDBEngine() override;

    // True when a base is open and its file can be written: it rewrites the last record id that
    // the file header holds as a probe, and the file must still be found under its name (not deleted or
    // moved away). A refusal is logged with the caller's tag, and a failed probe also reported to
    // the user (ReportWriteFailure). Every operation that changes the base runs it first.
    bool CheckOpened(const AnsiString& tag);
    // True when a base is open; a refusal is logged with the caller's tag. Operations that only
    // read what the base holds run this instead of the probe: the views call them for every row
    // they paint, and a base that can no longer be written can still be shown.
    bool CheckBaseOpen(const AnsiString& tag) const;

    // Live records by id, in ascending id order; every index object holds what the file holds.
    TCurrencyIndexes CurrencyIndexes;
    TAccountIndexes AccountIndexes;
    TSubTypeIndexes SubTypeIndexes;
    TExchangeRateIndexes ExchangeRateIndexes;
    TTransactionIndexes TransactionIndexes;
    TPlnTransactionIndexes PlnTransactionIndexes;

protected:
    // Stores a body as a new record of its kind and returns the new record id; 0 on failure.
    template <RecordBody TBody>
    uint32_t AddItem(const TBody& body);
    // Rewrites the body of the record with that id; false when the kind has no such record or the
    // write fails (the index object then keeps what the file still holds).
    template <RecordBody TBody>
    bool EditItem(uint32_t id, const TBody& body);
    // Marks the record free and forgets it; the body argument only names the kind.
    template <DeletableRecordBody TBody>
    bool DelItem(uint32_t id, const TBody& kind);

    // Fills the list with every planned transaction, in id order.
    bool GetItems(TPlnTransactionInterval& list);
    // Sets [first, last) to the transactions whose day lies from the day of from's date to the day
    // of to's date, sorted by day (and by id within a day), in the engine's own list (valid until
    // the next call or change).
    bool GetItemsInterval(TTransactionRefs::const_iterator& first, TTransactionRefs::const_iterator& last,
                          const CTransactionRef& from, const CTransactionRef& to);

    // Reads every record from the stream position to the end of the file into the maps, the
    // string index and the free lists, migrates records of old types, repairs what an interrupted
    // write left behind, and writes the counters. headerTextIds are the text ids that the file
    // names outside its records. False (logged) when the file cannot be read or written or is
    // 4 GiB or larger; the caller then gives the base up.
    bool LoadRecords(std::span<const uint32_t> headerTextIds = {});

    // Forgets every record, free record and text (used when a base is closed or loaded afresh).
    void ClearRecords();

    // Records why a change is not made: the record it names is not (or no longer) in the base.
    void RefuseMissingRecord();

    TFreeIndexes FreeCurrencyRecords;
    TFreeIndexes FreeAccountRecords;
    TFreeIndexes FreeSubTypeRecords;
    TFreeIndexes FreeExchangeRateRecords;
    TFreeIndexes FreeTransactionRecords;
    TFreeIndexes FreePlnTransactionRecords;

    // The transactions by day and the day sums per account, in step with TransactionIndexes.
    CTransactionDays TransactionDays;

    // While set, AddItem leaves writing the counters to its caller: a booking writes them only
    // once its rule has moved on (CDataBase::BookRule).
    bool HoldCounters = false;

    // Record ids above the counter that a damaged record still names (an account, a category), or
    // that the file uses above a counter set back (RecoverRecordIds): new records pass them by, so
    // that none takes the place of a record that is there or was lost.
    std::set<uint32_t> MissingNamedRecordIds;

    // Bytes of records from which a load reads the file ahead on a thread of its own (a test sets
    // it lower, to load a small file that way).
    int64_t readAheadFrom_ = int64_t{32} << 20;

private:
    class CLoadScan;

    // The id for a new record: the next one above the counter that the file neither holds nor
    // names; a counter that has run out is set back first (RecoverRecordIds). False when no id is
    // left.
    bool NextRecordId(uint32_t& id);
    // A counter that has run out (a damaged header, or a damaged record that holds the highest id)
    // is set back to the start of the widest run of ids that the file neither holds nor names, live
    // or free, and the ids it uses above are passed by from then on. An id that a record still
    // names, of a record deleted long ago, is never handed out again. False (nothing changed) when
    // the file leaves no id unused or cannot be read.
    bool RecoverRecordIds();
    bool RecoverStringIds() override;
    // After a load: counters that have run out are set back; a base that cannot take new records
    // or texts is told to the user. True when a counter was set back and must be written.
    bool RecoverExhaustedCounters();

    // The text ids that the file header names (the header text slots), as at the last load.
    std::vector<uint32_t> headerTextIds_;

    template <RecordBody TBody>
    auto& IndexesOf();
    template <RecordBody TBody>
    TFreeIndexes& FreeRecordsOf();

    TTransactionRefs transactionsByDay_;  // the run GetItemsInterval hands out positions in
};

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
