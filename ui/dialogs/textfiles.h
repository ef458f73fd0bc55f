#pragma once
// What the export and import forms share about the files they name and the user's formats.
#include "platform/ansistring.h"
#include "services/csv.h"

// The full path of a name typed into a form: "~/" stands for the user's home folder, and a name
// without a folder lies in it.
AnsiString FullFileName(const AnsiString& name);

// The order of day and month in the user's short date format, and its decimal mark ('.' or ','):
// what decides where a file's own values leave it open.
Csv::TDateOrder LocaleDateOrder();
char LocaleDecimalMark();
