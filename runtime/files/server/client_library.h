#pragma once
// The server's client library, libpq, is loaded at the first use of a
// server's location, not at start: a program whose address file is on disk
// never loads it, nor the Kerberos, LDAP and TLS libraries it links. The
// engine calls libpq's functions as declared in libpq-fe.h; they reach the
// library through client_library.cpp. Where it cannot be loaded, a
// connection fails with the reason and the rest of libpq's functions act
// as on a missing connection.

#include <string>

namespace rt::files::server {

// Loads libpq at the first call; false when it cannot be loaded.
bool clientLibraryLoaded();
// The message of a connection that failed for it.
std::string clientLibraryMissing();

} // namespace rt::files::server
