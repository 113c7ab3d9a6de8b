// The print system's library, CUPS, is loaded when the first job is sent to
// a printer, not at start. Where it cannot be loaded, the job is refused
// with the reason, and kept as a PDF file as every refused job is.

#ifdef RT_WITH_CUPS

#include "runtime/startup/on_demand_library.h"

#include <cups/cups.h>

#include <string>

namespace {

rt::OnDemandLibrary& libcups()
{
    static rt::OnDemandLibrary library("libcups", 2);
    return library;
}

const char* notLoaded()
{
    static const std::string reason = "the print system's library libcups cannot be loaded: " + libcups().failure();
    return reason.c_str();
}

} // namespace

RT_ON_DEMAND(libcups(), int, cupsAddOption,
             (const char* name, const char* value, int num_options, cups_option_t** options),
             (name, value, num_options, options), num_options)
RT_ON_DEMAND(libcups(), void, cupsFreeOptions, (int num_options, cups_option_t* options), (num_options, options),
             void())
RT_ON_DEMAND(libcups(), int, cupsPrintFile2,
             (http_t * http, const char* name, const char* filename, const char* title, int num_options,
              cups_option_t* options),
             (http, name, filename, title, num_options, options), 0)
RT_ON_DEMAND(libcups(), const char*, cupsLastErrorString, (), (), notLoaded())

#endif
