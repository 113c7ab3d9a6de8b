// A library loaded at its first call: one that is there gives its
// functions, one that is not says why, and a call into it gives what the
// library would give for a missing object.

#include "runtime/startup/on_demand_library.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

rt::OnDemandLibrary& nowhere()
{
    static rt::OnDemandLibrary library("libadressen-nowhere", 7);
    return library;
}

} // namespace

extern "C" int adressen_nowhere_count(int start);
RT_ON_DEMAND(nowhere(), int, adressen_nowhere_count, (int start), (start), -start)

namespace {

TEST(OnDemandLibrary, GivesTheFunctionsOfALibraryThatIsThere)
{
    rt::OnDemandLibrary library("libsqlite3", 0);
    ASSERT_TRUE(library.loaded()) << library.failure();
    EXPECT_EQ(library.failure(), "");
    const auto version = reinterpret_cast<int (*)()>(library.function("sqlite3_libversion_number"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), sqlite3_libversion_number());
    EXPECT_EQ(library.function("no_such_function_in_sqlite"), nullptr);
}

TEST(OnDemandLibrary, SaysWhyALibraryCannotBeLoaded)
{
    EXPECT_FALSE(nowhere().loaded());
    EXPECT_NE(nowhere().failure().find("libadressen-nowhere"), std::string::npos) << nowhere().failure();
    EXPECT_EQ(nowhere().function("adressen_nowhere_count"), nullptr);
    // The call answers as the library would for nothing to work on.
    EXPECT_EQ(adressen_nowhere_count(5), -5);
}

} // namespace
