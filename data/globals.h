#pragma once
// The global request and response by which a procedure is told what to do
// and tells how it ended.

#include <cstdint>

namespace data {

extern std::int32_t GLOBALREQUEST;
extern std::int32_t GLOBALRESPONSE;

inline constexpr std::int32_t REQUEST_NONE = 0; // a plain run
inline constexpr std::int32_t REQUEST_INSERT = 1;
inline constexpr std::int32_t REQUEST_CHANGE = 2;
inline constexpr std::int32_t REQUEST_DELETE = 3;

inline constexpr std::int32_t RESPONSE_COMPLETED = 1;
inline constexpr std::int32_t RESPONSE_CANCELLED = 2;

// What a procedure does at its entry: takes the request it was called with
// and clears both globals.
inline std::int32_t takeRequest()
{
    const std::int32_t request = GLOBALREQUEST;
    GLOBALREQUEST = REQUEST_NONE;
    GLOBALRESPONSE = 0;
    return request;
}

// What a procedure's exit routine publishes: its own response, or
// cancelled where it is still 0.
inline std::int32_t published(std::int32_t ownResponse)
{
    return ownResponse == 0 ? RESPONSE_CANCELLED : ownResponse;
}

} // namespace data
