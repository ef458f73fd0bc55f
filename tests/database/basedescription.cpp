/*
 * Turns a base's records into text so that tests can compare two states of a file. Each Describe
 * joins one record's fields, with the texts the caller resolves, into a string in which every
 * field is followed by "|". DescribeBase walks every record index of the base, keys each record
 * with RecordKey and adds the password. AllIds gathers the ids of all kinds to find ids shared
 * between kinds. Doubles enter as their bit patterns and money as raw integers, so equal
 * descriptions mean equal stored values.
 */
#include "basedescription.h"

#include <bit>
#include <initializer_list>

namespace testing_support {

namespace {

// The bit pattern keeps every digit. It also tells apart values that print alike, such as 0.0 and
// -0.0, and gives a NaN a text that equals itself.
std::string Bits(double value)
{
    return std::to_string(std::bit_cast<uint64_t>(value));
}

// A field is followed by its separator even when empty, so ("a", "") gives "a||" and ("", "a")
// gives "|a|".
std::string Fields(std::initializer_list<std::string> fields)
{
    std::string joined;
    for (const std::string& field : fields)
        joined += field + "|";
    return joined;
}

}  // namespace

std::string RecordKey(const std::string& kind, uint32_t id)
{
    return kind + " " + std::to_string(id);
}

// The text ids are left out and the resolved texts stand in their place. Reserved is included, so
// a change to it still shows.
std::string Describe(const CCurrencyRecord& body, const AnsiString& name, const AnsiString& fullName)
{
    return Fields({name, fullName, std::to_string(body.Reserved)});
}

std::string Describe(const CAccountRecord& body, const AnsiString& name, const AnsiString& comment)
{
    return Fields({name, comment, std::to_string(body.IconIndex), std::to_string(body.CurrencyId),
                   std::to_string(body.BudgetEnabled), Bits(body.BudgetBegin), Bits(body.BudgetEnd),
                   std::to_string(body.BudgetSum.Raw)});
}

std::string Describe(const CSubTypeRecord& body, const AnsiString& name)
{
    return Fields({name, std::to_string(body.ParentId), std::to_string(body.ShowTotalQuantity)});
}

std::string Describe(const CExchangeRateRecord& body)
{
    return Fields({std::to_string(body.FirstCurrencyId), std::to_string(body.SecondCurrencyId), Bits(body.Rate)});
}

std::string Describe(const CTransactionRecord& body, const AnsiString& description, const AnsiString& comment)
{
    return Fields({Bits(body.Date), std::to_string(body.FromAccountId), std::to_string(body.ToAccountId),
                   std::to_string(body.FromAmount.Raw), std::to_string(body.ToAmount.Raw), Bits(body.Quantity),
                   std::to_string(body.BookedFromPlanned), std::to_string(body.MemberId),
                   std::to_string(body.CategoryId), std::to_string(body.SectionId), description, comment});
}

// Without the reference date, its field is left empty so the fields after it keep their places.
// The template transaction is described in place as a nested string, and the weekdays are copied
// byte for byte.
std::string Describe(const CPlnTransactionRecord& body, const AnsiString& description, const AnsiString& comment,
                     bool withReferenceDate)
{
    const CPlnSchedule& rule = body.Schedule;
    return Fields({std::to_string(rule.PeriodKind), withReferenceDate ? Bits(rule.ReferenceDate) : "",
                   Bits(rule.OnceDate), std::to_string(rule.PeriodCode),
                   std::string(rule.Weekdays.begin(), rule.Weekdays.end()),
                   Describe(body.Template, description, comment)});
}

// Each kind gets its own key prefix, so the same id in two kinds gives two entries instead of one
// overwriting the other.
TDescription DescribeBase(CDataBase& base, bool withBookings)
{
    TDescription description;
    for (const auto& [id, index] : base.CurrencyIndexes)
        description[RecordKey("currency", id)] =
            Describe(index->Body, base.GetString(index->Body.NameId), base.GetString(index->Body.FullNameId));
    for (const auto& [id, index] : base.AccountIndexes)
        description[RecordKey("account", id)] =
            Describe(index->Body, base.GetString(index->Body.NameId), base.GetString(index->Body.CommentId));
    for (const auto& [id, index] : base.SubTypeIndexes)
        description[RecordKey("category", id)] = Describe(index->Body, base.GetString(index->Body.NameId));
    for (const auto& [id, index] : base.ExchangeRateIndexes)
        description[RecordKey("rate", id)] = Describe(index->Body);
    // Transactions with a nonzero BookedFromPlanned are kept only when bookings are asked for.
    for (const auto& [id, index] : base.TransactionIndexes)
        if (withBookings || index->Body.BookedFromPlanned == 0)
            description[RecordKey("transaction", id)] =
                Describe(index->Body, base.GetString(index->Body.DescriptionId), base.GetString(index->Body.CommentId));
    for (const auto& [id, index] : base.PlnTransactionIndexes) {
        const CTransactionRecord& planned = index->Body.Template;
        description[RecordKey("planned", id)] = Describe(index->Body, base.GetString(planned.DescriptionId),
                                                         base.GetString(planned.CommentId), withBookings);
    }
    // This key holds no space, so it cannot collide with any record key, which is always a kind, a
    // space and an id.
    description["password"] = base.GetPassword();
    return description;
}

// insert returns false for an id already met, whether in an earlier kind or earlier in the same
// index. Such an id is pushed to duplicates once for each repeat. With a null duplicates, only the
// set is built.
std::set<uint32_t> AllIds(const CDataBase& base, std::vector<uint32_t>* duplicates)
{
    std::set<uint32_t> ids;
    const auto collect = [&](const auto& indexes) {
        for (const auto& entry : indexes)
            if (!ids.insert(entry.first).second && duplicates)
                duplicates->push_back(entry.first);
    };
    collect(base.CurrencyIndexes);
    collect(base.AccountIndexes);
    collect(base.SubTypeIndexes);
    collect(base.ExchangeRateIndexes);
    collect(base.TransactionIndexes);
    collect(base.PlnTransactionIndexes);
    return ids;
}

}  // namespace testing_support
