#pragma once
// Scopes that set process-wide state of the services for one test and put it back afterwards.
// The user's formats and environment variables: FormatScope and EnvironmentScope.
#include "services/include.h"

namespace testing_support {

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

}  // namespace testing_support
