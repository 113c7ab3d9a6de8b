#pragma once
// Every service that may block the program for longer than a moment
// (sending or closing a report, showing a message box or a file dialog,
// waiting for another process) calls this first, so that no other
// workstation waits on this one's reads meanwhile.

namespace rt {

// Ends the read transactions that this program's reads share.
void beforeBlockingCall();

} // namespace rt
