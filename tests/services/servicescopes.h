#pragma once
// Scopes that set process-wide state of the services for one test and put it back afterwards.
// The user's formats and environment variables: testing_support::FormatScope and
// EnvironmentScope.
#include "services/include.h"

namespace services_testing {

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

}  // namespace services_testing
