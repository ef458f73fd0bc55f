// Exchange rates: at most one record per pair of currencies, mirrored in a map from which every
// conversion is answered. Records written here hold the larger id first and the number of units
// of the smaller-id currency for one unit of the larger-id one.
#include "database/plinqdb.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "services/include.h"

namespace {

// A rate that converts both ways: finite and above 0, with a finite reciprocal.
bool IsUsableRate(double rate)
{
    return std::isfinite(rate) && rate > 0.0 && std::isfinite(1.0 / rate);
}

}  // namespace

bool CurrPack_comp::operator()(const CurrencyPack& a, const CurrencyPack& b) const
{
    return a.Lower != b.Lower ? a.Lower < b.Lower : a.Higher < b.Higher;
}

void CDataBase::RebuildExchangeRates()
{
    exchangeRates_.clear();
    for (const auto& [id, index] : ExchangeRateIndexes) {
        const CExchangeRateRecord& record = index->Body;
        // A damaged rate converts as 1.0, as a missing one does.
        const double stored = IsUsableRate(record.Rate) ? record.Rate : 1.0;
        const bool ascending = record.SecondCurrencyId > record.FirstCurrencyId;
        const CurrencyPack key = ascending ? CurrencyPack{record.FirstCurrencyId, record.SecondCurrencyId}
                                           : CurrencyPack{record.SecondCurrencyId, record.FirstCurrencyId};
        exchangeRates_.emplace(key, ExRateValuePack{ascending ? stored : 1.0 / stored, id});  // the lower id wins
    }
}

double CDataBase::GetExchangeRate(uint32_t a, uint32_t b) const
{
    if (a == b)
        return 1.0;
    const auto found = exchangeRates_.find(a < b ? CurrencyPack{a, b} : CurrencyPack{b, a});
    if (found == exchangeRates_.end())
        return 1.0;
    const double rate = found->second.Rate;
    return a < b ? rate : 1.0 / rate;
}

bool CDataBase::SetExchangeRate(uint32_t a, uint32_t b, double rate)
{
    BeginChange();
    if (a == b) {
        Refuse("A currency has no rate to itself.");
        return false;
    }
    if (!IsUsableRate(rate)) {
        LogWarning("[SetExchangeRate] Invalid rate: " + std::to_string(rate));
        Refuse("A rate must be a number above 0.");
        return false;
    }
    CExchangeRateRecord record;
    record.FirstCurrencyId = std::max(a, b);
    record.SecondCurrencyId = std::min(a, b);
    record.Rate = a > b ? rate : 1.0 / rate;
    const auto found = exchangeRates_.find(CurrencyPack{record.SecondCurrencyId, record.FirstCurrencyId});
    const bool stored = found != exchangeRates_.end() ? EditItem(found->second.RecordId, record) : AddItem(record) != 0;
    RebuildExchangeRates();
    return stored;
}
