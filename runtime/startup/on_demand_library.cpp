/*
 * Loads a library at the first question about it; failure and function both go through loaded, so
 * callers need no order.
 */
#include "runtime/startup/on_demand_library.h"

namespace rt {

OnDemandLibrary::OnDemandLibrary(const char* name, int version) : library_(QString::fromLatin1(name), version) {}

bool OnDemandLibrary::loaded()
{
    // A failed load is remembered too, not tried again.
    std::call_once(once_, [this] { loaded_ = library_.load(); });
    return loaded_;
}

std::string OnDemandLibrary::failure()
{
    return loaded() ? std::string() : library_.errorString().toStdString();
}

QFunctionPointer OnDemandLibrary::function(const char* name)
{
    return loaded() ? library_.resolve(name) : nullptr;
}

} // namespace rt
