// Ids for a base whose counters have run out. Ids are handed out from counters that only grow,
// so a healthy base would need four billion adds to exhaust one; a damaged one exhausts it at
// once (a record or text that holds the highest id raises the counter to it when the base is
// loaded, and a damaged header may hold it already). Such a base still has nearly every id unused:
// the counter is set back to the widest run of them, and the ids in use above it are passed by.
#include <algorithm>
#include <limits>
#include <span>

#include "database/vdbengine.h"
#include "platform/dialogs.h"
#include "services/include.h"

namespace {

constexpr uint32_t kLastId = std::numeric_limits<uint32_t>::max();

template <typename TIndexes>
void AddRecordIds(const TIndexes& indexes, std::vector<uint32_t>& used)
{
    for (const auto& [id, index] : indexes) {
        used.push_back(id);
        for (const uint32_t named : RecordIdsOf(index->Body))
            used.push_back(named);
    }
}

template <typename TIndexes>
void AddTextIds(const TIndexes& indexes, std::vector<uint32_t>& used)
{
    for (const auto& entry : indexes)
        for (const uint32_t named : TextIdsOf(entry.second->Body))
            used.push_back(named);
}

}  // namespace

std::optional<CIdRun> WidestUnusedRun(std::vector<uint32_t> used, uint32_t low, uint32_t high)
{
    std::sort(used.begin(), used.end());
    std::optional<CIdRun> widest;
    uint64_t widestLength = 0;
    uint64_t next = uint64_t{low} + 1;         // the first id not known to be used
    const auto consider = [&](uint64_t end) {  // ids [next, end) are unused
        if (end > next && end - next > widestLength) {
            widestLength = end - next;
            widest = CIdRun{static_cast<uint32_t>(next), static_cast<uint32_t>(end - 1)};
        }
    };
    for (const uint32_t id : used) {
        if (id <= low || id > high)
            continue;
        consider(id);
        next = std::max<uint64_t>(next, uint64_t{id} + 1);
    }
    consider(uint64_t{high} + 1);
    return widest;
}

void CVDBEngine::RefuseMissingRecord()
{
    Refuse("The record is no longer in the base.");
}

bool CVDBEngine::NextRecordId(uint32_t& id)
{
    for (bool recovered = false;; recovered = true) {
        for (uint32_t next = lastItemId_; next != kLastId;) {
            ++next;
            if (!MissingNamedRecordIds.contains(next)) {
                id = next;
                return true;
            }
        }
        if (recovered || !RecoverRecordIds())
            return false;
    }
}

bool CVDBEngine::RecoverRecordIds()
{
    std::vector<uint32_t> used(MissingNamedRecordIds.begin(), MissingNamedRecordIds.end());
    AddRecordIds(CurrencyIndexes, used);
    AddRecordIds(AccountIndexes, used);
    AddRecordIds(SubTypeIndexes, used);
    AddRecordIds(ExchangeRateIndexes, used);
    AddRecordIds(TransactionIndexes, used);
    AddRecordIds(PlnTransactionIndexes, used);
    try {
        // A free record keeps the id it had in the file until its slot is reused.
        for (TFreeIndexes free : {FreeCurrencyRecords, FreeAccountRecords, FreeSubTypeRecords, FreeExchangeRateRecords,
                                  FreeTransactionRecords, FreePlnTransactionRecords}) {
            for (; !free.empty(); free.pop())
                used.push_back(ReadRecordHeader(free.top()).Id);
        }
    } catch (const EFileError& e) {
        LogError("[AddItem] Can't read free records. " + AnsiString(e.what()));
        return false;
    }
    const std::optional<CIdRun> run = WidestUnusedRun(used, kInitialLastId, kLastId);
    if (!run)
        return false;
    lastItemId_ = run->First - 1;
    MissingNamedRecordIds.clear();
    for (const uint32_t id : used)
        if (id > run->Last)
            MissingNamedRecordIds.insert(id);
    LogWarning("[AddItem] No record ID left above the last one: set back to " + IntToStr(lastItemId_) +
               ", free up to " + IntToStr(run->Last));
    return true;
}

bool CVDBEngine::RecoverStringIds()
{
    std::vector<uint32_t> used(missingNamedTextIds_.begin(), missingNamedTextIds_.end());
    used.insert(used.end(), headerTextIds_.begin(), headerTextIds_.end());
    for (const auto& entry : stringIndexes_)
        used.push_back(entry.first);
    AddTextIds(CurrencyIndexes, used);
    AddTextIds(AccountIndexes, used);
    AddTextIds(SubTypeIndexes, used);
    AddTextIds(ExchangeRateIndexes, used);
    AddTextIds(TransactionIndexes, used);
    AddTextIds(PlnTransactionIndexes, used);
    try {
        // A free slot is reused under the id it holds.
        for (TFreeIndexes free : freeStringSlots_) {
            for (; !free.empty(); free.pop())
                used.push_back(ReadRecordHeader(free.top()).Id);
        }
    } catch (const EFileError& e) {
        LogError("[AddString] Can't read free text slots. " + AnsiString(e.what()));
        return false;
    }
    const std::optional<CIdRun> run = WidestUnusedRun(used, kInitialLastId, kLastId);
    if (!run)
        return false;
    lastStringId_ = run->First - 1;
    missingNamedTextIds_.clear();
    for (const uint32_t id : used)
        if (id > run->Last)
            missingNamedTextIds_.insert(id);
    LogWarning("[AddString] No string ID left above the last one: set back to " + IntToStr(lastStringId_) +
               ", free up to " + IntToStr(run->Last));
    return true;
}

bool CVDBEngine::RecoverExhaustedCounters()
{
    bool setBack = false;
    AnsiString cannot;
    if (lastItemId_ == kLastId) {
        if (RecoverRecordIds())
            setBack = true;
        else
            cannot += "\nNo record can be added to it.";
    }
    if (lastStringId_ == kLastId) {
        if (RecoverStringIds())
            setBack = true;
        else
            cannot += "\nNo text can be stored in it.";
    }
    if (!cannot.empty()) {
        LogError("[LoadRecords] No ID left for new records or texts");
        MessageDlg("This base has no id left for new records or texts." + cannot, TMsgDlgType::Warning, mbOK);
    }
    return setBack;
}
