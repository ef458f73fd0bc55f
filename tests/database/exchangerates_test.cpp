/*
 * Checks how exchange rates are kept: one record per currency pair, stored with the larger
 * currency id first, and read in either direction by taking the reciprocal. It also checks that a
 * rate that cannot be inverted writes nothing, that a missing or same-currency pair converts at 1,
 * and how records from other writers or damaged records are read. AppendRates puts raw records
 * after the current file bytes and reopens the base, so those records reach the base only through
 * a normal load.
 */
#include <gtest/gtest.h>

#include <limits>

#include "financefixture.h"

using namespace testing_support;

namespace {

class ExchangeRateTest : public FinanceTest {
protected:
    // Each test starts from a new, open base with currencies 101 and 102.
    void SetUp() override { NewBase(); }

    // Appends exchange-rate records as another writer (or damage) may have left them.
    void AppendRates(const std::string& records)
    {
        // The base is closed before the file is rewritten, and reopened after, so the appended
        // records are seen only through Open's load.
        base_.Close();
        testing_support::WriteFileBytes(path_, Bytes() + records);
        ASSERT_TRUE(base_.Open(path_));
    }

    static std::string Rate(uint32_t id, uint32_t a, uint32_t b, double rate)
    {
        // The body is two 32-bit currency ids and a double, 4 + 4 + 8 = 16 bytes, which matches
        // the size passed.
        return Record(0, 104, id, 16, U32(a) + U32(b) + F64(rate));
    }
};

}  // namespace

TEST_F(ExchangeRateTest, StoredWithTheLargerIdFirstAndOverwrittenInEitherDirection)
{
    ASSERT_TRUE(base_.SetExchangeRate(101, 102, 30.0));
    ASSERT_EQ(base_.ExchangeRateIndexes.size(), 1u);
    const uint32_t id = base_.ExchangeRateIndexes.begin()->first;
    // The rate is given as 101 to 102, but the record stores 102 first, so 30 is kept as its
    // reciprocal, 1/30.
    EXPECT_EQ(BodyBytes(base_.ExchangeRateIndexes, id, 16), U32(102) + U32(101) + F64(1.0 / 30.0));
    EXPECT_DOUBLE_EQ(base_.GetExchangeRate(101, 102), 30.0);
    EXPECT_DOUBLE_EQ(base_.GetExchangeRate(102, 101), 1.0 / 30.0);

    ASSERT_TRUE(base_.SetExchangeRate(102, 101, 0.05));
    ASSERT_EQ(base_.ExchangeRateIndexes.size(), 1u);
    // The reversed call rewrites the same record id rather than adding a second record, so the map
    // still holds one entry.
    EXPECT_EQ(BodyBytes(base_.ExchangeRateIndexes, id, 16), U32(102) + U32(101) + F64(0.05));
    // The stored 0.05 read from 101 to 102 is 1 / 0.05 = 20.
    EXPECT_DOUBLE_EQ(base_.GetExchangeRate(101, 102), 20.0);

    Reopen();
    EXPECT_DOUBLE_EQ(base_.GetExchangeRate(101, 102), 20.0);
    EXPECT_DOUBLE_EQ(base_.GetExchangeRate(102, 101), 0.05);
}

// Zero, negative, NaN and infinite rates are refused, and so is 1e-320, whose reciprocal overflows
// to infinity. A pair of one currency with itself is refused too.
TEST_F(ExchangeRateTest, RatesThatCannotConvertBothWaysAreRefused)
{
    ASSERT_TRUE(base_.SetExchangeRate(101, 102, 30.0));
    const std::string before = Bytes();
    for (const double rate :
         {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e-320}) {
        SCOPED_TRACE(rate);
        EXPECT_FALSE(base_.SetExchangeRate(101, 102, rate));
    }
    EXPECT_FALSE(base_.SetExchangeRate(101, 101, 2.0));
    // The unchanged bytes show that no refused call wrote anything.
    EXPECT_EQ(Bytes(), before);
    EXPECT_DOUBLE_EQ(base_.GetExchangeRate(101, 102), 30.0);
}

TEST_F(ExchangeRateTest, MissingOrSameCurrencyConvertsAtOne)
{
    // A stored rate for 7 to 7 is still ignored: a currency always converts to itself at 1.
    AppendRates(Rate(110, 7, 7, 3.0));
    EXPECT_EQ(base_.GetExchangeRate(7, 7), 1.0);
    EXPECT_EQ(base_.GetExchangeRate(101, 102), 1.0);
    EXPECT_EQ(base_.GetExchangeRate(102, 101), 1.0);
}

TEST_F(ExchangeRateTest, RecordsOfOtherWritersAndDamagedRates)
{
    AppendRates(Rate(110, 101, 102, 4.0) +  // smaller id first
                Rate(111, 102, 101, 8.0) +  // the same pair again: the lower record id wins
                Rate(112, 150, 101, std::numeric_limits<double>::quiet_NaN()) + Rate(113, 151, 101, 0.0) +
                Rate(114, 152, 101, -1.0) + Rate(115, 153, 101, std::numeric_limits<double>::infinity()) +
                Rate(116, 154, 101, 1e-320));
    // Record 110 is stored smaller-id first and is read as given, so the reverse direction is 1 /
    // 4 = 0.25.
    EXPECT_EQ(base_.GetExchangeRate(101, 102), 4.0);
    EXPECT_EQ(base_.GetExchangeRate(102, 101), 0.25);
    for (const uint32_t damaged : {150u, 151u, 152u, 153u, 154u}) {
        SCOPED_TRACE(damaged);
        // Each damaged rate is ignored in both directions, as if no rate existed.
        EXPECT_EQ(base_.GetExchangeRate(damaged, 101), 1.0);
        EXPECT_EQ(base_.GetExchangeRate(101, damaged), 1.0);
    }

    // Setting the pair rewrites the record that the map names.
    ASSERT_TRUE(base_.SetExchangeRate(101, 102, 2.0));
    // The rewrite puts the larger id first, so 2 from 101 to 102 is stored as 0.5 in record 110.
    EXPECT_EQ(BodyBytes(base_.ExchangeRateIndexes, 110, 16), U32(102) + U32(101) + F64(0.5));
    EXPECT_EQ(base_.GetExchangeRate(101, 102), 2.0);
}

TEST_F(ExchangeRateTest, ClosedBaseStoresNothing)
{
    base_.Close();
    EXPECT_FALSE(base_.SetExchangeRate(101, 102, 2.0));
    EXPECT_TRUE(log_.Contains("[AddItem:] Base not opened"));
    // A closed base returns the default rate of 1 rather than failing.
    EXPECT_EQ(base_.GetExchangeRate(101, 102), 1.0);
}
