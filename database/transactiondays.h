#pragma once
// The transactions by day, kept in step with the engine's transaction map, so that the interval
// query reads the days of the interval instead of sorting every transaction, and the account list
// adds up a few thousand day sums per account instead of walking every transaction. A day lists
// its transactions' index objects, which know their ids: the interval query looks nothing up.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <vector>

#include "database/records.h"
#include "platform/currency.h"
#include "platform/datetime.h"

// One entry of the transaction map, as the interval query hands it out.
struct CTransactionRef {
    uint32_t Id = 0;
    CTransactionIndex* Index = nullptr;
};
using TTransactionRefs = std::vector<CTransactionRef>;

// Numbers the distinct keys met 0, 1, 2... in the order they are first met: an open-addressing
// table of numbers, the keys kept by number. A base's transactions fall on a few thousand days and
// name a few dozen accounts, so the table stays in the cache whatever order the keys come in.
class CKeyNumbers {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The number of key, which is new when it equals the count of keys before.
    uint32_t NumberOf(int64_t key);
    const std::vector<int64_t>& KeysByNumber() const { return keys_; }

private:
    size_t SlotOf(int64_t key) const;
    void Grow();

    std::vector<uint32_t> slots_;  // a number, or kNone
    std::vector<int64_t> keys_;
    int shift_ = 64;
};

class CTransactionDays {
private:
    // The sums of one account's transactions of one day. Kept modulo 2^64: when SumsExact holds,
    // the true sums fit, and wrapping arithmetic gives them exactly whatever the order.
    struct CDaySums {
        int64_t Day = 0;
        uint64_t Net = 0;    // put in less taken out
        uint64_t Taken = 0;  // taken out (the from-amounts)
        uint32_t Sides = 0;  // transaction sides counted, to drop the day when none is left
    };
    // While loading: the sums of an account on a day that the context gives.
    struct CSums {
        uint64_t Net = 0;
        uint64_t Taken = 0;
        uint32_t Sides = 0;
        uint32_t AccountId = 0;  // where the context does not give it
    };
    __extension__ typedef unsigned __int128 TWide;

public:
    explicit CTransactionDays(const TTransactionIndexes& transactions);
    ~CTransactionDays();

    // What a run of transactions loaded apart gives, a stretch of the file: the day of each, and
    // the sums of each account on each of their days.
    class CLoadPart {
    public:
        // Room for count transactions.
        void Reserve(size_t count);
        // In the order the map loads them.
        void Load(const CTransactionRecord& body);
        // Adds up the sums of each account and day, once every transaction is loaded.
        void FinishLoading();
        // Empties the part, its room kept for the next load.
        void Clear();

    private:
        friend class CTransactionDays;
        // What a transaction does to its accounts, as loaded.
        struct CSides {
            uint32_t FromAccountId = 0;
            uint32_t ToAccountId = 0;
            uint64_t FromAmount = 0;
            uint64_t ToAmount = 0;
        };
        CKeyNumbers numbers_;              // of the days
        std::vector<uint32_t> dayOfEach_;  // the day number of each, as loaded
        std::vector<CSides> sides_;        // of each, while loading
        std::vector<uint32_t> byDay_;      // while adding up: positions in day order
        std::vector<uint32_t> counts_;     // by day number: its transactions
        std::vector<CSums> sums_;          // each day's together, by day number
        std::vector<uint32_t> sumsStart_;  // by day number, and the end last
        TWide total_ = 0;
        int64_t lastDay_ = 0;
        uint32_t lastNumber_ = CKeyNumbers::kNone;
    };

    void Clear();

    // A bulk load in step with the map's: Reserve room for about count transactions (only what
    // they take is touched), Adopt each part once it has finished loading, right after the map has
    // taken over the part's transactions (TIndexMap::Adopt) and in the same order; FinishLoading
    // once every part is taken over and before the map finishes loading; then Remove for the
    // transactions that the map leaves out after all. The cost is the same whatever order the
    // transactions come in.
    void Reserve(size_t count);
    void Adopt(CLoadPart& part);
    // Follows the map when it has put the transactions loaded so far in id order before
    // FinishLoading (TFlatIdMap::SortLoaded gives the places), so that each day's list is filled
    // in id order and needs no sorting.
    void FollowLoadedOrder(const TLoadNumbers& places, unsigned parts = 1, const TRunParts& run = {});
    // Makes the days' lists and the accounts' sums, in parts that run may hand to threads.
    void FinishLoading(unsigned parts = 1, const TRunParts& run = {});

    // Keeps step with a change of the map: an index object added or about to be removed, or about
    // to take a new body (it holds the one before).
    void Add(CTransactionIndex& index);
    void Remove(const CTransactionIndex& index);
    void Change(CTransactionIndex& index, const CTransactionRecord& after);

    // The transactions whose day lies from fromDay to toDay, by day and within a day by id.
    TTransactionRefs Interval(int64_t fromDay, int64_t toDay) const;

    // True when the sums below equal what adding up every transaction one by one with saturating
    // arithmetic gives: when no running total can have reached the ends of the Currency range.
    bool SumsExact() const;
    // What the account's transactions up to lastDay put in, less what they took out.
    Currency Balance(uint32_t accountId, int64_t lastDay) const;
    // What was taken from the account on the days d with begin <= d <= end (d compared as a date).
    Currency TakenBetween(uint32_t accountId, TDateTime begin, TDateTime end) const;

private:
    struct CAccountDays {
        uint32_t AccountId = 0;
        std::vector<CDaySums> Days;  // by day
    };
    // While loading a large file, the sums of the first days met and the first accounts met stand
    // in a table of a row per day and a column per account, so that a part's sums are added
    // without a search whatever order the days come in. The others (all of them in a small file,
    // whose days are few transactions each) are kept apart as they come, and everything is put in
    // order of account and day once loaded.
    static constexpr uint32_t kTableColumns = 16;
    struct CApartSums {
        uint32_t DayNumber = 0;
        uint32_t AccountNumber = 0;
        CSums Sums;
    };

    // Lists index on the day of body, which it holds or is about to.
    void Insert(CTransactionIndex& index, const CTransactionRecord& body);
    // Adds (sign +1) or takes away (sign -1) a transaction of that day to the day sums.
    void Count(const CTransactionRecord& body, int64_t day, int sign);
    CAccountDays& AccountOf(uint32_t accountId);  // added when missing
    const CAccountDays* FindAccount(uint32_t accountId) const;
    CDaySums& SumsOf(uint32_t accountId, int64_t day);  // added when missing
    void DropEmpty(uint32_t accountId, int64_t day);
    void PlaceIndexes(const std::vector<uint32_t>& byDay, unsigned parts, const TRunParts& run);
    void FinishSums(const std::vector<uint32_t>& byDay, const std::vector<uint32_t>& rank);

    // A load makes a day's list at its full length and fills it at once, on the threads that place
    // the transactions; its room is cut from one piece taken for every list of the load, so that
    // no page of it is touched before those threads write it (a piece for each day would have the
    // allocator touch every page on this thread). The lists made later, and those that outgrow
    // their room, take theirs from the heap.
    class CLoadedRoom;
    template <typename T>
    struct TDayAllocator : std::pmr::polymorphic_allocator<T>, CUnconstructedElements {
        using std::pmr::polymorphic_allocator<T>::polymorphic_allocator;
        using CUnconstructedElements::construct;
        template <typename U>
        struct rebind {
            using other = TDayAllocator<U>;
        };
        TDayAllocator select_on_container_copy_construction() const { return {}; }
    };
    using TDay = std::vector<CTransactionIndex*, TDayAllocator<CTransactionIndex*>>;  // by id

    const TTransactionIndexes& transactions_;
    std::unique_ptr<CLoadedRoom> loadedRoom_;  // before the lists in it
    std::map<int64_t, TDay> days_;

    std::vector<CAccountDays> accounts_;  // by account id
    TWide absoluteTotal_ = 0;             // of every amount counted
    // While loading
    CKeyNumbers loadingDays_;        // the days met, numbered
    std::vector<size_t> dayCounts_;  // by day number: its transactions
    TLoadNumbers loadedDays_;        // the day number of every transaction, in the map's order
    CKeyNumbers loadingAccounts_;    // the accounts met, numbered
    std::vector<CSums> table_;       // by day number times kTableColumns plus account number
    size_t mostTableRows_ = 0;
    std::vector<CApartSums> apartSums_;  // beyond the table
};
