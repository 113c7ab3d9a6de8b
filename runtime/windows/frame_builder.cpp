// Builds the application frame: the area for the windows inside it, the
// menu bar from the menu tree, the status bar's sections, and the files it
// takes when they are dropped on it.

#include "runtime/windows/menu_bar_style.h"
#include "runtime/windows/status_section.h"
#include "runtime/windows/window_impl.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

namespace rt {

namespace {

// Walks the menu tree depth first and turns each entry into a QAction under the given menu or menu
// bar. Entries with an equate are numbered downwards from the caller's start, a menu before its
// own contents: with -1 as the start, a first menu gets -1, its two items -2 and -3, and the next
// menu -4. An entry without an equate uses up no number.
void addMenuEntries(WindowImpl& window, QWidget* menu, const std::vector<MenuEntry>& entries,
                    int& nextEquate)
{
    for (const MenuEntry& entry : entries) {
        QAction* action = nullptr;
        const QString text = QString::fromStdString(entry.text);
        if (entry.kind == MenuEntry::Kind::Menu) {
            auto* submenu = new QMenu(text, menu);
            // A submenu is represented by its own menu action, so the shared steps after the
            // branches treat it like an item or a separator.
            action = submenu->menuAction();
            menu->addAction(action);
            if (!entry.equate.empty())
                submenu->setObjectName(QString::fromStdString(entry.equate));
        } else if (entry.kind == MenuEntry::Kind::Separator) {
            action = new QAction(menu);
            action->setSeparator(true);
            menu->addAction(action);
        } else {
            action = new QAction(text, menu);
            menu->addAction(action);
        }
        action->setObjectName(QString::fromStdString(entry.equate));
        if (!entry.message.empty())
            action->setStatusTip(QString::fromStdString(entry.message));
        int equate = 0;
        if (!entry.equate.empty()) {
            equate = nextEquate--;
            // The map keeps the address of the entry, not a copy, so the entries must stay in
            // place for as long as menuItems is used.
            window.menuItems[equate] = {&entry, action};
            action->setProperty("equate", equate);
        }
        if (entry.kind == MenuEntry::Kind::Item) {
            // The equate is captured by value because it is local to this pass of the loop. The
            // window is captured by address and must outlive the action. An item without an equate
            // reports 0.
            WindowImpl* target = &window;
            QObject::connect(action, &QAction::triggered, action,
                             [target, equate] { target->enqueue(Event::Accepted, equate, true); });
        }
        // The counter goes down by reference, so numbering carries on after the submenu instead of
        // starting again and giving two entries the same number.
        if (entry.kind == MenuEntry::Kind::Menu)
            addMenuEntries(window, action->menu(), entry.entries, nextEquate);
    }
}

// Takes one local file, dropped on the frame or on a window inside it that
// takes no drops itself, whatever its name: what it holds decides, and the
// procedure says why when it cannot use it. Several files, texts and files
// elsewhere are refused while they are dragged, so the pointer shows it
// will not do.
class FrameDrops : public QObject {
public:
    FrameDrops(WindowImpl& window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    // Returning true ends the handling of a drag or drop here, whether it was taken or refused;
    // other events go on to the frame.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Enter and move events both derive from QDropEvent, so one cast serves for the two.
            // The test is repeated on each move because the window can become blocked while the
            // drag is under way.
            auto* drag = static_cast<QDropEvent*>(event);
            if (takes(drag->mimeData()).isEmpty()) {
                drag->ignore();
            } else {
                // The action is set to copy so that the program the file comes from does not take
                // the drop as a move and remove its file.
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString file = takes(drop->mimeData());
            if (file.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            window_.enqueueDrop(file.toStdString());
            return true;
        }
        default:
            return false;
        }
    }

private:
    // The dropped file's path, or nothing when the drop is not for us.
    QString takes(const QMimeData* data) const
    {
        if (window_.closed || window_.blocked > 0 || !data || !data->hasUrls())
            return {};
        const QList<QUrl> urls = data->urls();
        if (urls.size() != 1 || !urls.front().isLocalFile())
            return {};
        return urls.front().toLocalFile();
    }

    WindowImpl& window_;
};

// Ctrl+F4 closes the active window inside the frame as its close box does,
// Ctrl+F6 makes the next one active, as in every program of many windows.
void addWindowKeys(QMainWindow& frame, QMdiArea& area)
{
    auto* close = new QAction(&frame);
    close->setObjectName("CloseActiveWindow");
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    QObject::connect(close, &QAction::triggered, &area, [&area] {
        if (QMdiSubWindow* active = area.activeSubWindow())
            active->close();
    });
    auto* next = new QAction(&frame);
    next->setObjectName("NextWindow");
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    QObject::connect(next, &QAction::triggered, &area, &QMdiArea::activateNextSubWindow);
    frame.addActions({close, next});
}

} // namespace

void buildFrame(WindowImpl& window)
{
    const WindowDefinition& definition = window.definition;
    installClipboardWatch();
#ifndef Q_OS_MACOS
    // The menu bar stays in the frame, in its definition's fonts: a
    // desktop's global menu would show neither, and asking the session bus
    // whether there is one held the frame back from the screen.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
#endif
    auto* frame = new QMainWindow;
    frame->setObjectName(QString::fromStdString(definition.label));
    window.font = definition.font ? fontFrom(*definition.font, QApplication::font()) : QApplication::font();
    window.units = DialogUnits::of(window.font);
    frame->setWindowTitle(QString::fromStdString(definition.title));
    window.mdiArea = new QMdiArea(frame);
    window.mdiArea->setObjectName("MdiArea");
    frame->setCentralWidget(window.mdiArea);
    int nextEquate = -1;
    addMenuEntries(window, frame->menuBar(), definition.menuBar, nextEquate);
    showHeadingFonts(*frame->menuBar());
    buildStatusBar(window, frame);
    const QSize defined(window.units.across(definition.at.width), window.units.down(definition.at.height));
    frame->resize(defined);
    frame->setMinimumSize(defined);
    frame->move(definition.at.x == DEFAULT ? 0 : window.units.across(definition.at.x),
                definition.at.y == DEFAULT ? 0 : window.units.down(definition.at.y));
    installWindowEvents(window, frame);
    keepOnScreen(*frame);
    addWindowKeys(*frame, *window.mdiArea);
    keepDialogsOnScreen();
    if (definition.takesDroppedFile) {
        frame->setAcceptDrops(true);
        frame->installEventFilter(new FrameDrops(window, frame));
    }
    window.frame = frame;
    window.top = frame;
    window.client = frame->centralWidget();
}

} // namespace rt
