#pragma once
// A base as text, for tests that compare what a file holds with what was done to it: every record
// by kind and id with its texts (text ids left out: they change with every edit), and the password.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/plinqdb.h"

namespace testing_support {

// "transaction 123" to the record's fields.
using TDescription = std::map<std::string, std::string>;

std::string RecordKey(const std::string& kind, uint32_t id);

// One record's fields with its texts.
std::string Describe(const CCurrencyRecord& body, const AnsiString& name, const AnsiString& fullName);
std::string Describe(const CAccountRecord& body, const AnsiString& name, const AnsiString& comment);
std::string Describe(const CSubTypeRecord& body, const AnsiString& name);
std::string Describe(const CExchangeRateRecord& body);
std::string Describe(const CTransactionRecord& body, const AnsiString& description, const AnsiString& comment);
// Without the reference date, which booking moves on.
std::string Describe(const CPlnTransactionRecord& body, const AnsiString& description, const AnsiString& comment,
                     bool withReferenceDate = true);

// The whole base. Without bookings, the transactions booked from planned ones and the reference
// dates of the rules are left out, for tests that check the bookings on their own.
TDescription DescribeBase(CDataBase& base, bool withBookings = true);

// Every record id of the base; ids met in two kinds go to duplicates.
std::set<uint32_t> AllIds(const CDataBase& base, std::vector<uint32_t>* duplicates = nullptr);

}  // namespace testing_support
