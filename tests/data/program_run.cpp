/*
 * A timer ticks every 5 ms while rt::run has control, looks for message boxes that are open and
 * clicks them away, so that a procedure waiting for its user comes to an end without one. What a
 * box showed is copied before its answer's callback and click, since it may be gone afterwards.
 * Stop notices take no answer from the list.
 */
#include "tests/data/program_run.h"

#include "runtime/windows/events.h"
#include "runtime/threads/program.h"
#include "tests/support/gui.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace data_testing {

namespace {

SeenBox look(QMessageBox* box)
{
    SeenBox seen;
    seen.text = box->text().toStdString();
    seen.caption = box->windowTitle().toStdString();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    if (QPushButton* button = box->defaultButton())
        seen.defaultButton = box->standardButton(button);
    return seen;
}

// A box without the wanted button is closed by its escape button, and one without either by
// done(0), so that an unexpected box cannot hold up the run.
void press(QMessageBox* box, QMessageBox::StandardButton which)
{
    QAbstractButton* button = box->button(which);
    if (!button)
        button = box->escapeButton();
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
    else
        box->done(0);
}

} // namespace

ProgramRun runProgram(rt::Procedure procedure, std::vector<Answer> answers)
{
    ProgramRun result;
    std::size_t next = 0;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QMessageBox* box : testing_support::messageBoxes()) {
            if (box->property("answeredByTest").toBool())
                continue;
            // Marked before the callback runs: a box still listed at a later tick would otherwise
            // use up a second answer.
            box->setProperty("answeredByTest", true);
            if (box->objectName() == "ProgramStopNotice") {
                result.stopText = box->text().toStdString();
                press(box, QMessageBox::Ok);
                continue;
            }
            const SeenBox seen = look(box);
            result.boxes.push_back(seen);
            if (next < answers.size()) {
                const Answer& answer = answers[next++];
                if (answer.whileShown)
                    answer.whileShown(seen);
                press(box, testing_support::standardButtonFor(answer.button));
            } else {
                // With one answer and two boxes this ends at 1; NoButton matches no button, so
                // press() takes its fallback.
                ++result.unanswered;
                press(box, QMessageBox::NoButton);
            }
        }
    });
    watcher.start();
    result.exitCode = rt::run(procedure);
    watcher.stop();
    return result;
}

} // namespace data_testing
