#pragma once
// The demonstration bases that come with the program: one household's last twelve months, in the
// household's own language, written through the database's own operations.
#include <array>
#include <vector>

#include "database/plinqdb.h"
#include "platform/ansistring.h"
#include "platform/datetime.h"

namespace demobases {

// Every text of one household, in its language (UTF-8).
struct THouseholdTexts {
    const char* FileName;

    // Its own currency, and the one of its travels.
    const char* MainShort;
    const char* MainFull;
    const char* SecondShort;
    const char* SecondFull;
    double MainPerSecond;  // units of its own currency for one unit of the other
    double PriceLevel;     // what a dollar's worth costs in its own currency

    // Accounts
    const char* Cash;
    const char* CashComment;
    const char* Checking;
    const char* CheckingComment;
    const char* Card;
    const char* CardComment;
    const char* Savings;
    const char* SavingsComment;
    const char* Travel;
    const char* TravelComment;

    // Categories of incomes, expenses and transfers
    const char* Salary;
    const char* Bonus;
    const char* Interest;
    const char* GiftsReceived;
    const char* Food;
    const char* Groceries;
    const char* Bakery;
    const char* DiningOut;
    const char* Home;
    const char* Rent;
    const char* Electricity;
    const char* Water;
    const char* Internet;
    const char* Transport;
    const char* Fuel;
    const char* PublicTransport;
    const char* CarService;
    const char* Health;
    const char* Pharmacy;
    const char* Doctor;
    const char* Children;
    const char* School;
    const char* Toys;
    const char* PocketMoney;
    const char* Clothing;
    const char* Leisure;
    const char* Cinema;
    const char* Books;
    const char* Sports;
    const char* Holiday;
    const char* SavingsDeposit;
    const char* CashWithdrawal;
    const char* CurrencyExchange;
    const char* CardPayment;

    // Family members (two parents and a child) and sections
    std::array<const char*, 3> Members;
    const char* HouseholdSection;
    const char* CarSection;
    const char* HolidaySection;

    // Descriptions and comments of the transactions
    const char* SalaryText;
    const char* BonusText;
    const char* InterestText;
    const char* BirthdayGiftText;
    const char* SupermarketText;
    const char* BreadText;
    const char* DinnerText;
    const char* PizzaText;
    const char* RentText;
    const char* ElectricityText;
    const char* WaterText;
    const char* InternetText;
    const char* FuelText;
    const char* BusPassText;
    const char* CarServiceText;
    const char* PharmacyText;
    const char* DoctorText;
    const char* SchoolLunchText;
    const char* ToyText;
    const char* PocketMoneyText;
    const char* ClothesText;
    const char* ShoesText;
    const char* CinemaText;
    const char* BookText;
    const char* GymText;
    const char* HotelText;
    const char* RestaurantText;
    const char* MuseumText;
    const char* ExchangeText;
    const char* WithdrawalText;
    const char* SavingsText;
    const char* CardPaymentText;
    const char* CleaningText;
    const char* CarInsuranceText;
    const char* SwimmingText;
    const char* AnnualInspectionComment;
    const char* SummerTripComment;
    const char* PaidInAdvanceComment;
};

// English, Portuguese, Spanish (Argentina) and Turkish.
const std::vector<THouseholdTexts>& Households();

// Writes the household's base to path (a file there is replaced) with its twelve months up to
// today. False, with the reason logged, when the base cannot be made; nothing is left at path
// then.
bool WriteDemoBase(const AnsiString& path, const THouseholdTexts& texts, TDateTime today);

}  // namespace demobases
