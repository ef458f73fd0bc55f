#pragma once
// A main window for tests, on folders of its own: the program's folder, the application-data
// folder (log and settings) and the documents folder with the work folder of base files. The clock
// stands still on Today(), so the window shows that month.
//
//   class MyTest : public testing_support::MainWindowFixture {};
//   TEST_F(MyTest, Something) {
//       BaseBuilder base;                  // made on Today()'s month
//       base.AddAccount("Card", kDollar);
//       auto window = MakeWindow();
//       Show(*window, base);               // the window opens the builder's file
//   }
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "support/testsupport.h"
#include "ui/basebuilder.h"

class TFormMain;

namespace testing_support {

class MainWindowFixture : public testing::Test {
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

    static TDateTime Today();
    // Where the base files live, with a trailing "/".
    std::string WorkFolder() const;
    // A window on the settings as they stand: without a stored check, its update reminder asks.
    std::unique_ptr<TFormMain> UncheckedWindow();
    // A window whose update reminder stays quiet (the last check was today).
    std::unique_ptr<TFormMain> MakeWindow();
    // The window opens the builder's base; the builder lets go of the file first.
    static void Show(TFormMain& window, BaseBuilder& base);
    // A closed base file as NewBase makes it; when named, an account of that name shows which
    // base it is.
    static void MakeBase(const std::string& path, const AnsiString& accountName = "");

    TempDir install_;  // the program's folder: Lang/ and Data/
    TempDir appData_;
    TempDir documents_;
    EnvironmentScope appDataPath_{"U3_APP_DATA_PATH", appData_.Path()};
    EnvironmentScope documentPath_{"U3_DEVICE_DOCUMENT_PATH", documents_.Path()};
    EnvironmentScope serial_{"U3_DEVICE_SERIAL", std::nullopt};
    FixedClock clock_{Today()};
};

}  // namespace testing_support
