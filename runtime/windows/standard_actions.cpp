// The standard actions of menu entries, carried out with Qt's own means.

#include "runtime/files/blocking_calls.h"
#include "runtime/help/help.h"
#include "runtime/report/print_output.h"
#include "runtime/report/printer.h"
#include "runtime/report/print_settings.h"
#include "runtime/windows/labels_page.h"
#include "runtime/windows/window_impl.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextEdit>

namespace rt {

QPrinter& selectedPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    // The choice of an earlier run of the program.
    static const bool restored = (printSettings().restoreChoice(printer), true);
    (void)restored;
    return printer;
}

namespace {

// The editable control that had the focus last. Opening a menu moves the
// focus away for a moment; the clipboard actions act on this one.
QPointer<QWidget>& lastEditor()
{
    static QPointer<QWidget> editor;
    static bool watching = false;
    if (!watching) {
        watching = true;
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
            if (qobject_cast<QLineEdit*>(now) || qobject_cast<QTextEdit*>(now) ||
                qobject_cast<QPlainTextEdit*>(now))
                editor = now;
        });
    }
    return editor;
}

void clipboardAction(StandardAction action)
{
    QWidget* target = QApplication::focusWidget();
    if (!qobject_cast<QLineEdit*>(target) && !qobject_cast<QTextEdit*>(target) &&
        !qobject_cast<QPlainTextEdit*>(target))
        target = lastEditor();
    if (!target)
        return;
    auto act = [action](auto* editor) {
        if (action == StandardAction::Cut)
            editor->cut();
        else if (action == StandardAction::Copy)
            editor->copy();
        else
            editor->paste();
    };
    if (auto* line = qobject_cast<QLineEdit*>(target))
        act(line);
    else if (auto* text = qobject_cast<QTextEdit*>(target))
        act(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(target))
        act(plain);
}

// Minimised windows in a row along the bottom of the frame's area.
void arrangeIcons(QMdiArea& area)
{
    int x = 0;
    for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized() || !sub->isVisible())
            continue;
        const QSize size = sub->size();
        if (x > 0 && x + size.width() > area.viewport()->width())
            x = 0;
        sub->move(x, area.viewport()->height() - size.height());
        x += size.width();
    }
}

void printSetup(WindowImpl& window)
{
    beforeBlockingCall(); // the dialog asks the print system for its printers
    proposeFileWithoutPrinter(selectedPrinter());
    auto* dialog = new QPrintDialog(&selectedPrinter(), window.top);
    dialog->setObjectName("PrintSetupDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    auto* labels = new LabelsPage(*dialog);
    dialog->setOptionTabs({labels});
    // The dialog writes an accepted choice into the kept printer itself,
    // before it tells that it was accepted.
    QObject::connect(dialog, &QDialog::accepted, labels, &LabelsPage::keep);
    dialog->open();
}

} // namespace

void installClipboardWatch()
{
    lastEditor();
}

void performStandardAction(StandardAction action, WindowImpl& window)
{
    WindowImpl* frame = applicationFrame();
    QMdiArea* area = frame ? frame->mdiArea : nullptr;
    switch (action) {
    case StandardAction::Close:
        window.enqueue(Event::CloseWindow, 0, false);
        break;
    case StandardAction::PrintSetup:
        printSetup(window);
        break;
    case StandardAction::Cut:
    case StandardAction::Copy:
    case StandardAction::Paste:
        clipboardAction(action);
        break;
    case StandardAction::Tile:
        if (area)
            tileWindows(*area);
        break;
    case StandardAction::Cascade:
        if (area)
            cascadeWindows(*area);
        break;
    case StandardAction::ArrangeIcons:
        if (area)
            arrangeIcons(*area);
        break;
    case StandardAction::HelpContents:
        help::showContents();
        break;
    case StandardAction::HelpSearch:
        help::showSearch();
        break;
    case StandardAction::HelpOnHelp:
        help::showHowToUse();
        break;
    case StandardAction::None:
        break;
    }
}

} // namespace rt
