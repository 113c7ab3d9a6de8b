/*
 * Suspends a procedure's coroutine while a non-modal file dialog is open. await_suspend fills the
 * dialog from the question, shows it and returns at once; the finished handler later stores the
 * path in chosen_ and has the scheduler resume the coroutine, which takes it through await_resume.
 * A cancelled dialog leaves chosen_ empty.
 */
#include "runtime/windows/file_dialog.h"
#include "runtime/files/blocking_calls.h"
#include "runtime/threads/scheduler.h"
#include "runtime/windows/modal_shown.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace rt {

namespace {

QString startingPlace(const std::string& proposed)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (proposed.empty())
        return documents;
    const QString given = QString::fromStdString(proposed);
    // "list.csv" lands in the documents folder; "out/list.csv" and absolute paths pass unchanged.
    return QFileInfo(given).isRelative() && !given.contains('/') ? QDir(documents).filePath(given) : given;
}

} // namespace

struct FileDialogAwaiter::Shown : ModalShown {};

FileDialogAwaiter::FileDialogAwaiter(FileQuestion question) : question_(std::move(question)) {}

// The waiting frame can go while its dialog is still open (program end).
FileDialogAwaiter::~FileDialogAwaiter() = default;

void FileDialogAwaiter::await_suspend(std::coroutine_handle<> waiting)
{
    beforeBlockingCall();
    // Kept for the finished handler, which runs later from the event loop, when another thread may
    // be current.
    const int thread = scheduler::currentThread();
    shown_ = std::make_unique<Shown>();
    auto* dialog = new QFileDialog;
    dialog->setObjectName("FileDialog");
    dialog->setWindowModality(Qt::NonModal);
    dialog->setWindowTitle(QString::fromStdString(question_.caption));
    const bool saving = question_.kind == FileQuestion::Save;
    dialog->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const std::string& filter : question_.filters)
        filters << QString::fromStdString(filter);
    dialog->setNameFilters(filters);
    dialog->setDefaultSuffix(QString::fromStdString(question_.defaultSuffix));
    const QString start = startingPlace(question_.proposed);
    // A folder opens with no file selected; "/a/list.csv" opens "/a" with "list.csv" filled in.
    if (QFileInfo(start).isDir()) {
        dialog->setDirectory(start);
    } else {
        dialog->setDirectory(QFileInfo(start).absolutePath());
        dialog->selectFile(QFileInfo(start).fileName());
    }
    shown_->standOverThread(dialog, thread);
    QObject::connect(dialog, &QDialog::finished, dialog, [this, dialog, thread, waiting](int result) {
        const QStringList chosen = dialog->selectedFiles();
        // selectedFiles() can hold a name even after a cancel, so the result is checked too.
        if (result == QDialog::Accepted && !chosen.isEmpty())
            chosen_ = chosen.front().toStdString();
        shown_->answered();
        // Comes last, because the resumed coroutine destroys this awaiter.
        scheduler::resumeLater(thread, waiting);
    });
    dialog->show();
}

} // namespace rt
