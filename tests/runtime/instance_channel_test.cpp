// The channel between starts of the program: what a listener hears of the
// peers that reach it, and how a start tells a free name from a held one.

#include "runtime/startup/instance_channel.h"
#include "tests/support/gui.h"

#include <QByteArray>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

using testing_support::waitUntil;

constexpr int WAIT = 2000;

TEST(InstanceChannel, HearsEachPeersFirstLineAndNoPeerThatSendsTooMuch)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = folder.filePath("channel");
    std::vector<QByteArray> heard;
    rt::InstanceListener listener(16, [&](const QByteArray& line) { heard.push_back(line); });
    ASSERT_TRUE(listener.listen(name));

    const std::vector<QByteArray> sent = {
        QByteArray(200, 'x'),                // longer than a request, without a line end
        QByteArray("0123456789abcdefgh\n"), // a line, but too long
        QByteArray(),                        // nothing, then gone
        QByteArray("first\nsecond\n"),
        QByteArray("last\n"),
    };
    for (const QByteArray& message : sent)
        EXPECT_EQ(rt::sendToListener(name, message, WAIT, WAIT), rt::Reached::Yes);
    ASSERT_TRUE(waitUntil([&] { return heard.size() >= 2; }));
    EXPECT_EQ(heard, (std::vector<QByteArray>{"first\n", "last\n"}));
}

TEST(InstanceChannel, TellsAFreeNameFromOneLeftBehindAndFreesIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = folder.filePath("channel");
    EXPECT_EQ(rt::sendToListener(name, "hello\n", WAIT, WAIT), rt::Reached::NobodyListens);
#ifdef Q_OS_UNIX
    // A socket whose program died without tidying up: there, but nobody listens.
    const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = name.toLocal8Bit();
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(left);
    EXPECT_EQ(rt::sendToListener(name, "hello\n", WAIT, WAIT), rt::Reached::NobodyListens);
    rt::InstanceListener blocked(16, [](const QByteArray&) {});
    EXPECT_FALSE(blocked.listen(name));
    rt::removeListenerName(name);
#endif
    std::vector<QByteArray> heard;
    {
        rt::InstanceListener listener(16, [&](const QByteArray& line) { heard.push_back(line); });
        ASSERT_TRUE(listener.listen(name));
        EXPECT_EQ(rt::sendToListener(name, "hello\n", WAIT, WAIT), rt::Reached::Yes);
        ASSERT_TRUE(waitUntil([&] { return !heard.empty(); }));
    }
    // A listener that ended in order leaves the name free.
    EXPECT_EQ(rt::sendToListener(name, "hello\n", WAIT, WAIT), rt::Reached::NobodyListens);
    EXPECT_FALSE(QFileInfo::exists(name));
}

TEST(InstanceChannel, ANameThatCannotBeASocketFails)
{
    const QString tooLong = QString(200, QLatin1Char('n'));
    EXPECT_EQ(rt::sendToListener("/tmp/" + tooLong, "hello\n", WAIT, WAIT), rt::Reached::Failed);
    rt::InstanceListener listener(16, [](const QByteArray&) {});
    EXPECT_FALSE(listener.listen("/tmp/" + tooLong));
}

} // namespace
