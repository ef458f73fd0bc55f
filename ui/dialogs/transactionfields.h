#pragma once
// The fields of a transaction that the export and the print wizard offer to choose (English only).
#include <array>

inline constexpr std::array<const char*, 10> kTransactionFieldNames = {"Date",     "Description",   "Quantity",
                                                                       "Sum",      "Price",         "Notes",
                                                                       "Category", "Family member", "Section",
                                                                       "Account"};
