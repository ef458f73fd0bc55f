#pragma once
// The transactions by day, kept in step with the engine's transaction map, so that the interval
// query reads the days of the interval instead of sorting every transaction, and the account list
// adds up a few thousand day sums per account instead of walking every transaction.
#include <cstdint>
#include <map>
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

class CTransactionDays {
public:
    explicit CTransactionDays(const TTransactionIndexes& transactions) : Transactions(transactions) {}

    void Clear();
    // A bulk load in file order, the transactions handed over while the load scan reads them:
    // Load for each, then FinishLoading, then Remove for those the map leaves out after all.
    void Load(uint32_t id, const CTransactionRecord& body);
    void FinishLoading();
    // Takes over what part loaded (once part has finished loading), as if each of its
    // transactions had been loaded here, and leaves part empty: parts of a file loaded apart come
    // together in any order.
    void Adopt(CTransactionDays& part);
    // Keeps step with a change of the map: a transaction added or removed, or its body changed.
    void Add(uint32_t id, const CTransactionRecord& body);
    void Remove(uint32_t id, const CTransactionRecord& body);
    void Change(uint32_t id, const CTransactionRecord& before, const CTransactionRecord& after);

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
    // The sums of one account's transactions of one day. Kept modulo 2^64: when SumsExact holds,
    // the true sums fit, and wrapping arithmetic gives them exactly whatever the order.
    struct CDaySums {
        int64_t Day = 0;
        uint64_t Net = 0;    // put in less taken out
        uint64_t Taken = 0;  // taken out (the from-amounts)
        uint32_t Sides = 0;  // transaction sides counted, to drop the day when none is left
    };
    struct CAccountDays {
        uint32_t AccountId = 0;
        std::vector<CDaySums> Days;  // by day
    };
    // A day met while loading: its list, and the sums per account of its transactions loaded so
    // far, which reach the accounts' day sums once the day is left behind.
    struct CLoadingDay {
        int64_t Day = 0;
        std::vector<uint32_t>* Ids = nullptr;
        std::vector<std::pair<uint32_t, CDaySums>> Sums;
    };

    // Adds (sign +1) or takes away (sign -1) a transaction of that day to the day sums.
    void Count(const CTransactionRecord& body, int64_t day, int sign);
    CAccountDays& AccountOf(uint32_t accountId);  // added when missing
    const CAccountDays* FindAccount(uint32_t accountId) const;
    CDaySums& SumsOf(uint32_t accountId, int64_t day);  // added when missing
    void DropEmpty(uint32_t accountId, int64_t day);
    CLoadingDay& LoadingDayOf(int64_t day);
    void LeaveLoadingDay(const CLoadingDay& day);
    void AddDaySums(uint32_t accountId, int64_t day, const CDaySums& sums);

    const TTransactionIndexes& Transactions;
    std::map<int64_t, std::vector<uint32_t>> Days;  // the ids of each day's transactions, ascending
    std::vector<CAccountDays> Accounts;             // by account id
    __extension__ typedef unsigned __int128 TWide;
    TWide AbsoluteTotal = 0;               // of every amount counted
    std::vector<CLoadingDay> LoadingDays;  // while loading: the days at hand, by day
};
