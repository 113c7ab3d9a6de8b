/*
 * Tells the user about print jobs by whatever means there is: the frame's status bar or a message
 * box, or, where there is no window, listeners set beforehand. A notice goes to the status section
 * if it is found, else to the notice listener, else to std::cerr. A problem goes to its listener
 * only when there is no frame, and to a box in all other cases. The boxes are shown without
 * blocking and delete themselves, so a question passes its answer to a callback.
 */
#include "runtime/report/print_notice.h"

#include "runtime/report/report.h"

#include "runtime/windows/window_impl.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>
#include <iostream>
#include <memory>

namespace rt {

namespace {
// A static inside the function is made at its first use, so a listener can be set even while other
// static objects are still being built.
std::function<void(const std::string&)>& noticeListener()
{
    static std::function<void(const std::string&)> listener;
    return listener;
}
std::function<void(const std::string&)>& problemListener()
{
    static std::function<void(const std::string&)> listener;
    return listener;
}
} // namespace

// Replaces the listener before it; an empty function sends notices to std::cerr again.
void tellPrintNotices(std::function<void(const std::string& notice)> listener)
{
    noticeListener() = std::move(listener);
}

void tellPrintProblems(std::function<void(const std::string& problem)> listener)
{
    problemListener() = std::move(listener);
}

// The noun is said once when both counts are there: 1 and 3 give "1 line set smaller, 3 cut",
// while 0 and 3 give "3 lines cut".
QString fittedLinesNotice(FittedLines fitted)
{
    const auto lines = [](int count) {
        return count == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(count);
    };
    if (fitted.smaller > 0 && fitted.cut > 0)
        return QStringLiteral("%1 set smaller, %2 cut").arg(lines(fitted.smaller)).arg(fitted.cut);
    if (fitted.smaller > 0)
        return lines(fitted.smaller) + QStringLiteral(" set smaller");
    if (fitted.cut > 0)
        return lines(fitted.cut) + QStringLiteral(" cut");
    return {};
}

void showPrintNotice(const QString& text, const QString& file, const QString& beside)
{
    WindowImpl* frame = applicationFrame();
    QLabel* section = frame && frame->frame ? frame->frame->statusBar()->findChild<QLabel*>(PRINT_NOTICE_SECTION)
                                            : nullptr;
    if (!section) {
        // The listener gets the text and the file's full path in one string; what stands beside
        // the link is left out here.
        const std::string notice = text.toStdString() + (file.isEmpty() ? "" : ": " + file.toStdString());
        if (noticeListener())
            noticeListener()(notice);
        else
            std::cerr << notice << std::endl;
        return;
    }
    if (file.isEmpty()) {
        // Plain text shows a document name with angle brackets as it is, and undoes the rich text
        // that an earlier notice with a link has set.
        section->setTextFormat(Qt::PlainText);
        section->setText(text);
        section->setToolTip(text);
        return;
    }
    // The file's name opens the folder it is in; the whole path is the tip.
    const QFileInfo info(file);
    const QString after = beside.isEmpty() ? QString() : QStringLiteral("; ") + beside;
    // The name gets what the section has left: a width of 200 with 60 for the text after it leaves
    // 136. In a narrow section this can fall below zero, hence the lower bound on the next line.
    const int room = section->width() - 4 - section->fontMetrics().horizontalAdvance(after);
    const QString name = section->fontMetrics().elidedText(info.fileName(), Qt::ElideMiddle, std::max(room, 0));
    section->setTextFormat(Qt::RichText);
    section->setOpenExternalLinks(true);
    // One call to arg() fills all three places, so that a percent sign in the folder's address or
    // the file name is not replaced in turn.
    section->setText(QStringLiteral("<a href=\"%1\">%2</a>%3")
                         .arg(QUrl::fromLocalFile(info.absolutePath()).toString(), name.toHtmlEscaped(),
                              after.toHtmlEscaped()));
    section->setToolTip(text + QStringLiteral(": ") + QDir::toNativeSeparators(info.absoluteFilePath()));
}

void showPrintProblem(const QString& text)
{
    WindowImpl* frame = applicationFrame();
    if (!frame && problemListener()) {
        problemListener()(text.toStdString());
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Printing"), text, QMessageBox::Ok,
                                frame ? frame->top.data() : nullptr);
    box->setObjectName(QStringLiteral("PrintProblem"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // With this, show() returns at once and the rest of the program's windows stay usable.
    box->setWindowModality(Qt::NonModal);
    box->show();
}


// The callback runs at most once, and after this function has returned.
void askPrintQuestion(const QString& text, std::function<void(bool yes)> answered)
{
    WindowImpl* frame = applicationFrame();
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Printing"), text,
                                QMessageBox::Yes | QMessageBox::No, frame ? frame->top.data() : nullptr);
    box->setObjectName(QStringLiteral("PrintQuestion"));
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // Shared, because both connections below hold a copy of the lambda and must see the same
    // callback being used up.
    auto pending = std::make_shared<std::function<void(bool)>>(std::move(answered));
    auto answer = [pending](bool yes) {
        if (!*pending)
            return;
        // Moved out and cleared before the call, so that the box's destruction, even if it comes
        // during the callback, finds nothing left to run.
        const auto once = std::move(*pending);
        *pending = nullptr;
        once(yes);
    };
    QObject::connect(box, &QMessageBox::finished, box, [answer](int button) { answer(button == QMessageBox::Yes); });
    // Covers a box that goes without finishing, for instance together with its parent window;
    // after a normal answer it has no effect.
    QObject::connect(box, &QObject::destroyed, [answer] { answer(false); });
    box->show();
}

} // namespace rt
