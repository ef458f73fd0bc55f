#pragma once
// The finance database: one household's base file, open one at a time, with every record kept in
// memory by the record engine and every change written to the file at once. On top of the engine
// it keeps the file header (version, month interval, the main window's selections, 64 header text
// slots, one of them the password), the record operations per kind, the exchange rates, the
// forecasting and booking of planned transactions, the account balances and budgets, and the most
// used recent descriptions.
//
// Failures are reported by result (false, id 0, an empty list or a constructed item) and logged;
// no exception leaves an operation. Only the GUI thread calls in, one call at a time. A change that
// cannot be written is also told to the user, once per change. Operations that only read answer
// from memory without the write probe, so a base that can no longer be written is still shown.
//
// When an operation that changes the base returns, its bytes are on stable storage (one sync per
// operation, a booking of many occurrences included); a sync that fails fails the operation and
// gives the base up. The shown interval is view state: it reaches the disk with the next change
// or the close. A tool that writes many records can hold a CWriteBatch around them to sync once.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "database/records.h"
#include "database/vdbengine.h"
#include "platform/ansistring.h"
#include "platform/currency.h"
#include "platform/datetime.h"

constexpr uint32_t kBaseVersion = 240;      // the version this program reads and writes
constexpr uint32_t kBaseHeaderSize = 1024;  // the file header of every base this program writes
constexpr size_t kTextSlotCount = 64;       // header text slots; slot 0 holds the password

using TCurrencyItems = std::vector<CCurrencyItem>;
using TAccountItems = std::vector<CAccountItem>;
using TSubTypeItems = std::vector<CSubTypeItem>;

// The key of the exchange-rate map: a pair of currencies, the lower id first.
struct CurrencyPack {
    uint32_t Lower = 0;
    uint32_t Higher = 0;
};

// The rate of a pair: units of the higher-id currency for one unit of the lower-id one, and the
// exchange-rate record that holds it.
struct ExRateValuePack {
    double Rate = 0.0;
    uint32_t RecordId = 0;
};

// Lower ids first, then higher ids.
struct CurrPack_comp {
    bool operator()(const CurrencyPack& a, const CurrencyPack& b) const;
};

using TExchangeRateItems = std::map<CurrencyPack, ExRateValuePack, CurrPack_comp>;

class CDataBase : public CVDBEngine {
public:
    // The forecast of one account: the planned amounts still to come within the shown interval.
    struct PlnSummary {
        Currency Incoming;  // sum of the to-side amounts
        Currency Outgoing;  // sum of the from-side amounts
    };
    using TPlnSummaries = std::map<uint32_t, PlnSummary>;  // account id to its forecast

    CDataBase();
    ~CDataBase() override;  // closes the base

    // ---- Planned transactions ----------------------------------------------------------------

    // Books every planned occurrence due up to today.
    virtual void ExecutePlnTransactions();
    // Walks every planned transaction. Summary mode adds each occurrence up to the limit day (those
    // before the start day excepted) to summaries, and a transaction without a repetition rule
    // once; booking mode books each occurrence up to the limit day and moves its rule on.
    virtual void CalcPlnTransactions(bool summary, const TDateTime& start, const TDateTime& limit,
                                     TPlnSummaries& summaries);
    // Counts one occurrence on date into the forecast of its accounts, unless it lies before start.
    virtual void AddPlnSummary(const TDateTime& start, const TDateTime& date, const CPlnTransactionRecord& body,
                               TPlnSummaries& summaries);
    // Stores the planned body's transaction as a transaction of date's day, with copies of its
    // texts and the booked-from-planned mark. The rule is not changed. False when it is not stored.
    virtual bool BookPlnTransaction(const TDateTime& date, const CPlnTransactionRecord& body);
    // Why the last booking walk left a due occurrence unbooked because the base refused it (its
    // file would pass 4 GiB, it has no id left), once; "" when it did not. A write that failed has
    // been told by the base itself and is not kept here.
    AnsiString TakeBookingRefusal() { return std::exchange(bookingRefusal_, AnsiString()); }

    // ---- Header texts and the password -------------------------------------------------------

    // The text of header slot 0 to 63. An unset slot takes defaultText (stored) and returns it;
    // another slot index or no open base gives "".
    virtual AnsiString GetLocalizedString(int8_t slot, const AnsiString& defaultText);
    virtual bool SetLocalizedString(int8_t slot, const AnsiString& text);
    // The base password, "" for none.
    virtual AnsiString GetPassword();
    // "" removes the password. False (the old one kept) when it cannot be stored, also for a
    // password that the file's scrambling would cut short.
    virtual bool SetPassword(const AnsiString& password);

    // ---- The base file -----------------------------------------------------------------------

    // Creates a base with the default currencies and the "Cash" account and leaves it open; the
    // caller checks with CheckOpened whether that worked. A file that cannot be made leaves its
    // cause in LastRefusal.
    virtual void NewBase(const AnsiString& fileName);
    // True when the file is open as the current base. A missing file leaves the current base open;
    // any other failure leaves no base open (and is logged and shown).
    virtual bool Open(const AnsiString& fileName);
    // Writes the counters and both selections into the file and forgets the base.
    virtual void Close();
    // The month interval shown by the main window, as whole days.
    virtual TDateTime GetIntervalBegin() const;
    virtual TDateTime GetIntervalEnd() const;
    // Stores the whole days of begin and end; false when begin lies after end or no base is open.
    virtual bool SetInterval(TDateTime begin, TDateTime end);

    // ---- Records -----------------------------------------------------------------------------
    // Add returns the new id (0 on failure); the item's id and its account sums are ignored.
    // Get returns the constructed item (id 0) for an unknown id or no open base. Edit rewrites the
    // texts and the body of the record with the item's id. Delete removes the record and its texts.
    //
    // A list returned by reference is a member that the next call of the same operation replaces;
    // copy it to keep it across such a call. Its items are copies: they stay valid after a close.

    virtual uint32_t AddCurrency(CCurrencyItem item);
    virtual CCurrencyItem GetCurrency(uint32_t id);
    virtual const TCurrencyItems& GetCurrencyItems();  // sorted by full name
    virtual bool EditCurrency(CCurrencyItem item);
    virtual bool DelCurrency(uint32_t id);

    virtual uint32_t AddAccount(CAccountItem item);
    virtual CAccountItem GetAccount(uint32_t id);  // its four sums are 0
    // Every account, sorted by name, with its balance at the end of the interval, its planned
    // incoming and outgoing sums within the interval and its budget spent.
    virtual const TAccountItems& GetAccountItems();
    virtual bool EditAccount(CAccountItem item);
    virtual bool DelAccount(uint32_t id);

    virtual uint32_t AddSubType(CSubTypeItem item);
    virtual CSubTypeItem GetSubType(uint32_t id);
    virtual const TSubTypeItems& GetSubTypeItems(uint32_t parentId);  // direct children, by name
    virtual bool EditSubType(CSubTypeItem item);
    // With children, the whole subtree goes; without, the children move up to the parent.
    virtual bool DelSubType(uint32_t id, bool withChildren);

    virtual uint32_t AddTransaction(CTransactionItem item);
    virtual CTransactionItem GetTransaction(uint32_t id);
    // Books the due planned transactions, then sets [first, last) to the transactions whose day lies
    // in the interval, sorted by day. The range lives in the engine's list: it stays valid until the
    // next GetTransactionIndex, any add or delete of a transaction (bookings included) or Close.
    // Their descriptions, which every view of them shows, are fetched ahead (HoldStrings).
    virtual bool GetTransactionIndex(TTransactionRefs::const_iterator& first, TTransactionRefs::const_iterator& last);
    virtual bool EditTransaction(CTransactionItem item);
    virtual bool DelTransaction(uint32_t id);

    virtual uint32_t AddPlnTransaction(CPlnTransactionItem item);
    virtual CPlnTransactionItem GetPlnTransaction(uint32_t id);
    // Sets [first, last) to every planned transaction in id order. The range stays valid until the
    // next GetPlnTransactionItems, any add or delete of a planned transaction or Close.
    virtual bool GetPlnTransactionItems(TPlnTransactionInterval::const_iterator& first,
                                        TPlnTransactionInterval::const_iterator& last);
    virtual bool EditPlnTransaction(CPlnTransactionItem item);
    virtual bool DelPlnTransaction(uint32_t id);

    // Deletes a transaction (record type 206) or a planned one (207); false for any other type.
    virtual bool DelRecord(uint8_t recordType, uint32_t id);
    // Deletes the transaction or, failing that, the planned transaction of that id.
    virtual bool DelAnyTransaction(uint32_t id);

    // The row of the account selected in the main window; kept in the file header by Close.
    virtual uint32_t GetSelectedAccountIndex() const;

    // ---- Not in the class table --------------------------------------------------------------

    // Bases of version 1.30 cannot be converted: false, and the file stays as it is.
    bool ConvertOldBase(const AnsiString& fileName);
    // The currency of an account; 0 for an unknown account or no open base.
    uint32_t GetAccountCurrency(uint32_t accountId);

    // Units of currency b for one unit of currency a; 1.0 for a == b and for a pair without a rate.
    double GetExchangeRate(uint32_t a, uint32_t b) const;
    // Stores rate = units of b for one unit of a. False, with nothing changed, for a == b, a rate
    // that is not finite and above 0 (or whose reciprocal is not finite) or a failed write.
    bool SetExchangeRate(uint32_t a, uint32_t b, double rate);
    // Rebuilds the rate map from the exchange-rate records.
    void RebuildExchangeRates();

    void SetSelectedAccountIndex(uint32_t position) { selectedAccountIndex_ = position; }
    // The row of the currency selected in the main window; kept in the file header by Close.
    uint32_t GetSelectedCurrencyRow() const { return selectedCurrencyRow_; }
    void SetSelectedCurrencyRow(uint32_t row) { selectedCurrencyRow_ = row; }

    // The path of the open base; "" while none is open.
    const AnsiString& GetFileName() const { return fileName_; }

private:
    // The base file and its header
    bool LoadBase(uint32_t& coveredId);
    bool CheckHeader(bool& converted);
    bool RefuseFileType();
    void ReadHeaderFields();
    std::array<uint32_t, kTextSlotCount> ReadSlotTextIds();
    void LogSummary();
    void WriteSelections();
    void ResetToClosed();
    template <size_t N>
    void WriteHeaderBytes(int64_t offset, const TBytes<N>& bytes)
    {
        WriteBytes(offset, bytes.data(), N);
    }
    bool ReadSlotId(int8_t slot, uint32_t& id);
    bool WriteSlotId(int8_t slot, uint32_t id);

    // Record families, shared by the five kinds
    template <typename TItem>
    uint32_t AddRecordOf(TItem item);
    template <typename TItem, typename TIndexes>
    TItem GetRecordOf(uint32_t id, const TIndexes& indexes, const AnsiString& tag);
    template <typename TItem, typename TIndexes>
    bool EditRecordOf(TItem item, const TIndexes& indexes);
    template <typename TIndexes>
    bool DeleteRecordOf(uint32_t id, const TIndexes& indexes);
    template <typename TItem>
    bool StoreTexts(TItem& item);
    template <typename TBody>
    void FreeTexts(TBody body);
    void DelSubTypeDescendants(uint32_t id);
    std::vector<uint32_t> SubTypeChildren(uint32_t parentId);

    // Account sums
    void SumAccountsByDays();
    void SumAccountsByTransactions();

    // Planned transactions
    void BookRule(uint32_t id, const CPlnTransactionRecord& stored, int64_t limitDay);
    void CompleteCutBookings(uint32_t coveredId);
    bool BooksAs(const CTransactionRecord& booked, const CTransactionRecord& planned);

    uint32_t version_ = kBaseVersion;
    uint32_t headerSize_ = kBaseHeaderSize;
    AnsiString fileName_;
    TDateTime intervalBegin_ = 0.0;
    TDateTime intervalEnd_ = 0.0;
    uint32_t selectedAccountIndex_ = 0;
    uint32_t selectedCurrencyRow_ = 0;
    TExchangeRateItems exchangeRates_;
    AnsiString bookingRefusal_;  // see TakeBookingRefusal

    // The list results handed out by reference or by range.
    TCurrencyItems currencyItems_;
    TAccountItems accountItems_;
    TSubTypeItems subTypeItems_;
    TPlnTransactionInterval plnTransactionItems_;
};

// Creates and owns the one database of the program.
struct CBasePointer {
    CDataBase* Base = nullptr;
};

class CBaseContainer {
public:
    CBaseContainer();
    ~CBaseContainer();  // deletes the database, which closes its base
    CBaseContainer(const CBaseContainer&) = delete;
    CBaseContainer& operator=(const CBaseContainer&) = delete;

    // The database (whatever the name) made current.
    CDataBase* GetBase(const AnsiString& name);

private:
    std::map<AnsiString, CBasePointer> bases_;
    std::unique_ptr<CDataBase> createdBase_;
    CDataBase* currentBase_ = nullptr;
};

// ---- Recent descriptions ---------------------------------------------------------------------

// One description of recent transactions, with the newest transaction that carries it.
struct CLastTransaction {
    AnsiString Description;
    uint32_t TransactionId = 0;
    uint32_t UseCount = 0;
};
using TLastTransactions = std::vector<CLastTransaction>;

// The count most used descriptions among the newest transactions (walked from the highest id
// down, at most 1002 counted), in alphabetical order. With either account id set only the
// transactions between exactly these accounts count, and with the filter on only those of the
// category. The list is returned by value.
TLastTransactions GetLastTransactions(CDataBase* base, uint32_t fromAccountId, uint32_t toAccountId, uint32_t count,
                                      bool categoryFilter, uint32_t categoryId);
bool CompareField3Desc(const CLastTransaction& a, const CLastTransaction& b);  // higher use count first
bool CompareAnsiText(const CLastTransaction& a, const CLastTransaction& b);    // byte-wise by description
