// A browse paging while the server is gone: stopped hard, or its process
// for our connection stalled. The read fails with a message within the
// bound, the browse stays usable and can be closed, and once the server
// answers again it pages through every address as before.

#include "tests/browse/browse_fixture.h"
#include "tests/server_gui/server_gui_fixture.h"
#include "tests/support/gui.h"

#include <QTableView>
#include <QTest>


namespace server_gui {
namespace {

namespace button = rt::button;

constexpr int ADDRESSES = 200;

class ABrowseWhileTheServerIsGone : public OnServer<browse_testing::BrowseTest>,
                                    public ::testing::WithParamInterface<Fault> {};

TEST_P(ABrowseWhileTheServerIsGone, ToldWhyItCannotReadStaysUsableAndPagesOnceItIsBack)
{
    putAddressesOnServer(numbered(ADDRESSES), "browse");
    openBrowse();
    const auto firstPage = names();
    ASSERT_FALSE(firstPage.empty());
    EXPECT_EQ(firstPage.front(), numberedName(1));
    ASSERT_TRUE(GetParam().fail("browse"));

    const Stopwatch clock;
    QTest::keyClick(list()->view(), Qt::Key_PageDown);
    QMessageBox* told = boxSaying("Fehler");
    ASSERT_NE(told, nullptr) << "no message for the failed read";
    noteOutcome(std::string(GetParam().name) + " message",
                told->text().toStdString() + " after " + std::to_string(clock.seconds()) + " s");
    ASSERT_TRUE(testing_support::answerMessageBox(button::OK));
    // While the server is still gone, the browse answers without asking again.
    ASSERT_TRUE(settled());
    EXPECT_TRUE(testing_support::messageBoxes().empty()) << "one message for one failure";
    key(Qt::Key_PageUp);
    EXPECT_TRUE(testing_support::messageBoxes().empty());

    ASSERT_TRUE(GetParam().recover()) << server().failure();

    // Every address is there, at both ends of the file.
    key(Qt::Key_End);
    ASSERT_FALSE(names().empty());
    EXPECT_EQ(names().back(), numberedName(ADDRESSES));
    key(Qt::Key_Home);
    EXPECT_EQ(names(), firstPage);
    key(Qt::Key_PageDown);
    EXPECT_EQ(names().front(), numberedName(static_cast<int>(firstPage.size()) + 1));
    EXPECT_EQ(storedOnServer().size(), static_cast<size_t>(ADDRESSES));

    click("?CLOSE");
    ASSERT_TRUE(testing_support::waitUntil([this] { return openBrowses() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Faults, ABrowseWhileTheServerIsGone, ::testing::Values(STOPPED_HARD, STALLED),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace server_gui
