// The program reads no command line: options that Qt would otherwise take
// for itself change nothing about the frame.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Runs the frame_probe program that lies beside the test and returns what it prints. The checks do
// not stop the function, so output is returned even after a timeout of 20 seconds or a failed
// exit.
QString runProbe(const QStringList& arguments)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // A new key for each run keeps two runs from sharing one.
    environment.insert("FRAME_PROBE_KEY", "test-" + QUuid::createUuid().toString(QUuid::Id128).left(16));
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationDirPath() + "/frame_probe", arguments);
    EXPECT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    return QString::fromUtf8(probe.readAllStandardOutput());
}

TEST(CommandLine, QtOptionsOnTheCommandLineChangeNothing)
{
    const QString plain = runProbe({});
    EXPECT_EQ(plain, "title=Frame\ndirection=ltr\narguments=1\n");
    // Six arguments are passed, yet the title, the direction and even the argument count of 1 must
    // equal those of the plain run.
    EXPECT_EQ(runProbe({"-reverse", "-qwindowtitle", "Hijacked", "-stylesheet", "/nonexistent.qss", "more"}),
              plain);
}

} // namespace
