#include "ui/mainwindowfixture.h"

#include <cstdlib>

#include "platform/files.h"
#include "services/include.h"
#include "services/settingsstorage.h"
#include "ui/main/unitmain.h"

namespace ui_testing {

EnvironmentScope::EnvironmentScope(const char* name, const std::optional<std::string>& value) : name_(name)
{
    if (const char* previous = std::getenv(name))
        previous_ = previous;
    Set(value);
}

EnvironmentScope::~EnvironmentScope()
{
    Set(previous_);
}

void EnvironmentScope::Set(const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name_, value->c_str(), 1);
    else
        ::unsetenv(name_);
}

MainWindowFixture::MainWindowFixture()
{
    EXPECT_TRUE(CreateDir(WorkFolder()));
}

MainWindowFixture::~MainWindowFixture() = default;

TDateTime MainWindowFixture::Today()
{
    return Day(2025, 3, 14);
}

std::string MainWindowFixture::WorkFolder() const
{
    return documents_.Path() + "/Tallybrook Data/";
}

std::unique_ptr<TFormMain> MainWindowFixture::MakeWindow()
{
    auto window = std::make_unique<TFormMain>(nullptr, install_.Path());
    GetSettings()->SetLastUpdatesCheck(Today());
    return window;
}

void MainWindowFixture::Show(TFormMain& window, BaseBuilder& base)
{
    base->Close();
    window.OpenBase(base.Path());
    ASSERT_EQ(window.DataBase->GetFileName(), base.Path());
}

}  // namespace ui_testing
