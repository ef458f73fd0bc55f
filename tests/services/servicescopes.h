#pragma once
// Scopes that set process-wide state of the services for one test and put it back afterwards.
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/formatsettings.h"
#include "services/include.h"

namespace services_testing {

// The user's separators for as long as it lives.
class FormatScope {
public:
    FormatScope(const std::string& decimal, const std::string& thousand) : saved_(FormatSettings())
    {
        TFormatSettings format = saved_;
        format.DecimalSeparator = decimal;
        format.ThousandSeparator = thousand;
        SetFormatSettings(format);
    }
    ~FormatScope() { SetFormatSettings(saved_); }
    FormatScope(const FormatScope&) = delete;
    FormatScope& operator=(const FormatScope&) = delete;

private:
    TFormatSettings saved_;
};

// Deletes the process-wide settings store and localisation kit at the end.
struct ServicesScope {
    ServicesScope() = default;
    ~ServicesScope()
    {
        DoneLocalization("");
        DestroySettings();
    }
    ServicesScope(const ServicesScope&) = delete;
    ServicesScope& operator=(const ServicesScope&) = delete;
};

// An environment variable set (or removed, with nothing) for as long as it lives.
class EnvScope {
public:
    EnvScope(std::string name, const std::optional<std::string>& value) : name_(std::move(name))
    {
        if (const char* old = std::getenv(name_.c_str()))
            saved_ = old;
        Apply(value);
    }
    ~EnvScope() { Apply(saved_); }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    void Apply(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

    std::string name_;
    std::optional<std::string> saved_;
};

}  // namespace services_testing
