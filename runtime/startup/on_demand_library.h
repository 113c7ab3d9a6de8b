#pragma once
// A shared library that is loaded when it is first called, not at start: a
// start that never needs it (the server's client library where no server
// is named, the print system before the first print) does not pay for
// loading and relocating it and everything it links. The library's own
// header still declares its functions; a file of the runtime defines each
// one the program calls as a call into the loaded library:
//
//   rt::OnDemandLibrary& libpq() { static rt::OnDemandLibrary library("pq", 5); return library; }
//   RT_ON_DEMAND(libpq(), ConnStatusType, PQstatus, (const PGconn* c), (c), CONNECTION_BAD)
//
// The last argument is what the function gives when the library cannot be
// loaded: what the library itself gives for a missing object, so that
// callers take the failure for the one they already handle.

#include <QLibrary>

#include <mutex>
#include <string>

namespace rt {

class OnDemandLibrary {
public:
    // The library by its name without prefix and suffix ("pq" for
    // libpq.so.5) and the major version of its interface.
    OnDemandLibrary(const char* name, int version);
    OnDemandLibrary(const OnDemandLibrary&) = delete;
    OnDemandLibrary& operator=(const OnDemandLibrary&) = delete;

    // Loads it at the first call; false when it cannot be loaded.
    bool loaded();
    // Why it cannot be loaded, in the loader's words (empty when it is).
    std::string failure();
    // A function of the library, or null when it cannot be loaded or lacks it.
    QFunctionPointer function(const char* name);

private:
    QLibrary library_;
    std::once_flag once_;
    bool loaded_ = false;
};

} // namespace rt

#define RT_ON_DEMAND(library, Result, name, Parameters, Arguments, Otherwise)                                \
    extern "C" Result name Parameters                                                                        \
    {                                                                                                        \
        static const auto call = reinterpret_cast<decltype(&::name)>((library).function(#name));             \
        if (!call)                                                                                           \
            return Otherwise;                                                                                \
        return call Arguments;                                                                               \
    }
