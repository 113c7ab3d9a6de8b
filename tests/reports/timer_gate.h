#pragma once
// Holds back the timer of a window, by the window's label, until the test
// lets a tick through: the test is the clock of a timer-driven run.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTimer>

namespace report_testing {

class TimerGate : public QObject {
public:
    explicit TimerGate(QString window) : window_(std::move(window)) { qApp->installEventFilter(this); }
    ~TimerGate() override { qApp->removeEventFilter(this); }
    void tick(int ticks = 1) { allowed_ += ticks; }
    void open() { allowed_ = -1; } // every tick from now on

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Timer || !qobject_cast<QTimer*>(watched) || !watched->parent() ||
            watched->parent()->objectName() != window_)
            return false;
        if (allowed_ < 0)
            return false;
        if (allowed_ == 0)
            return true;
        --allowed_;
        return false;
    }

private:
    QString window_;
    int allowed_ = 0;
};

} // namespace report_testing
