#include "runtime/startup/batch.h"

#include "runtime/report/print_output.h"
#include "runtime/report/printer.h"
#include "runtime/threads/program.h"
#include "runtime/windows/window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace rt {

int runBatch(int argc, char** argv, Procedure main)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error is for the program's own words; Qt's notes about the
    // screen nobody sees are not for a script's user.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << message.toStdString() << std::endl;
    });
    // Qt gets the program's name alone: the command line is the program's.
    char* programName[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    int count = programName[0] ? 1 : 0;
    QApplication application(count, programName);
    // Nobody is there to answer a message: its text goes to standard error,
    // the box is answered as Escape would, and the run counts as failed.
    bool answered = false;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&answered] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            std::cerr << box->text().toStdString() << std::endl;
            answered = true;
            if (QAbstractButton* escape = box->escapeButton())
                escape->click();
            else
                box->done(QMessageBox::Cancel);
        }
    });
    answering.start(50);
    // The progress windows' timers pace a run for the eye; here nobody sees
    // them, and a run goes as fast as it can.
    timersAtOnce(true);
    const int code = run(main);
    return code == 0 && answered ? BATCH_MESSAGE_ANSWERED : code;
}

void printToPdfFile(const std::string& path)
{
    QPrinter& printer = selectedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    printToNamedPdfFile(printer.outputFileName());
}

bool printToPrinter(const std::string& name)
{
    const QString printerName = QString::fromStdString(name);
    if (QPrinterInfo::printerInfo(printerName).isNull())
        return false;
    QPrinter& printer = selectedPrinter();
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(printerName);
    return true;
}

bool standardErrorIsTerminal()
{
#ifdef _WIN32
    return _isatty(2) != 0;
#else
    return isatty(2) != 0;
#endif
}

} // namespace rt
