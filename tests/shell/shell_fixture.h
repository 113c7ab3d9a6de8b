#pragma once
// Starts the program's main on its first thread and finds the frame, the
// information window and the menu entries of the frame.

#include "runtime/threads/scheduler.h"
#include "shell/procedures.h"
#include "tests/support/gui.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <gtest/gtest.h>

class ShellTest : public ::testing::Test {
protected:
    void TearDown() override { rt::scheduler::endProgram(); }

    void startProgram()
    {
        rt::scheduler::beginProgram(shell::programMain);
        ASSERT_TRUE(testing_support::waitUntil([] { return testing_support::visibleWindow("INFO$WINDOW"); }));
        frame = qobject_cast<QMainWindow*>(testing_support::visibleWindow("MAIN$APPFRAME"));
        ASSERT_NE(frame, nullptr);
    }

    void closeInfo()
    {
        QWidget* info = testing_support::visibleWindow("INFO$WINDOW");
        ASSERT_NE(info, nullptr);
        info->close();
        ASSERT_TRUE(testing_support::waitUntil([] { return !testing_support::visibleWindow("INFO$WINDOW"); }));
        // The frame's menu is in use again once its fonts are set.
        ASSERT_TRUE(testing_support::waitUntil([this] { return entry("?HELPONHELP")->font().bold(); }));
    }

    void startAndCloseInfo()
    {
        startProgram();
        closeInfo();
    }

    QAction* entry(const char* equateName) const
    {
        auto* action = frame->findChild<QAction*>(equateName);
        EXPECT_NE(action, nullptr) << equateName;
        return action;
    }

    // Chooses a menu entry as the user would: only an entry whose menu can
    // be reached through an enabled menu bar reacts.
    void choose(const char* equateName)
    {
        QAction* action = entry(equateName);
        if (frame->menuBar()->isEnabled())
            action->trigger();
    }

    QMainWindow* frame = nullptr;
};
