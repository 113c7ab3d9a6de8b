#pragma once
// The Qt side of a window instance, for the runtime's own use.

#include "runtime/windows/definitions.h"
#include "runtime/windows/events.h"
#include "runtime/windows/window.h"

#include <QFont>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <coroutine>
#include <deque>
#include <map>
#include <vector>

class QAction;
class QKeyEvent;

namespace rt {
class ListControl;
}

namespace rt {

// Dialog units of a window, from its font: a quarter of the average
// character width across, an eighth of the character height down.
struct DialogUnits {
    double x = 1;
    double y = 1;
    static DialogUnits of(const QFont& font);
    int across(int units) const { return static_cast<int>(units * x + 0.5); }
    int down(int units) const { return static_cast<int>(units * y + 0.5); }
};

class WindowImpl {
public:
    WindowImpl(const WindowDefinition& definition, int thread);
    ~WindowImpl();

    struct Control {
        const ControlDefinition* definition = nullptr;
        QPointer<QWidget> widget;
    };
    struct MenuItem {
        const MenuEntry* definition = nullptr;
        QPointer<QAction> action;
    };
    struct Pending {
        Event event;
        int equate;
        int keyCode = 0;       // alerted-key events: the key
        std::string character; // and its character, if it has one
        std::string file;      // drop events: the dropped file
    };

    const WindowDefinition& definition;
    const int thread;
    bool opened = false;
    bool closed = false;

    // Guarded: a window inside the frame goes when the frame goes, whichever
    // procedure thread ends first.
    QPointer<QWidget> top;    // what the user sees as the window
    QPointer<QWidget> client; // where the controls live
    QPointer<QMainWindow> frame;
    QPointer<QMdiArea> mdiArea;
    QPointer<QMdiSubWindow> subWindow;
    QPointer<QTimer> timer;
    QFont font;
    DialogUnits units;
    std::map<int, Control> controls;
    std::map<int, MenuItem> menuItems;
    std::map<std::pair<int, Property>, PropertyValue> properties;
    std::map<int, FixedText*> bound; // controls bound to a variable
    std::map<int, std::int32_t*> boundNumbers; // check boxes bound to a number

    std::deque<Pending> queue;
    Event currentEvent = Event::None;
    int currentField = 0;
    int currentKeyCode = 0;
    std::string currentCharacter;
    std::string currentFile;
    bool iterating = false;
    bool skip = false;
    bool loopOver = false;
    std::coroutine_handle<> waiting;
    int blocked = 0;
    std::vector<WindowImpl*> blockedByMe;
    int redisplays = 0; // every redisplay, counted for the tests
    bool closingDown = false; // a frame whose other windows are being closed down
    // A window that kept itself open when the frame closed it down, for a
    // question or a save: the frame's close goes on when it closes before it
    // waits for the user again, and is given up when it does wait.
    bool keptOpenOnCloseDown = false;

    // An event that arises in the window. What the user does to a window
    // that a window or message box of its thread is blocking is dropped.
    void enqueue(Event event, int equate, bool fromUser);
    void enqueueKey(int equate, int keyCode, std::string character); // from the user
    void enqueueDrop(std::string file);                               // from the user
    bool wakeIfWaiting();
    void endIteration();
    void waitsForTheUser();
    void applyProperty(int equate, Property property, const PropertyValue& value);
    void block();
    void unblock();
};

// Every window instance that is open now, in the order of opening.
std::vector<WindowImpl*> openWindows();
WindowImpl* applicationFrame();
// Blocks the open windows of a thread while something modal to them (a
// window or a message box) is shown; returns what it blocked.
std::vector<WindowImpl*> blockThreadWindows(int thread, const WindowImpl* except);
void unblockWindows(const std::vector<WindowImpl*>& windows);
// A window or message box of a thread stands over the thread's newest
// top-level window, else over the frame. It is not owned by that window:
// no widget of one thread goes down with another thread's window.
// Returns the window it stands over, or nullptr.
QWidget* standOver(QWidget* window, int thread);

// Building the Qt widgets.
void buildFrame(WindowImpl& window);
void buildWindow(WindowImpl& window);
void buildControls(WindowImpl& window);
// The characters an entry or display string takes, from its picture ("s40").
int pictureWidth(const std::string& picture);
// The size of a control whose definition leaves it open, in its own font;
// and taking it again after the font changed.
QSize defaultSize(const ControlDefinition& control, QWidget& widget);
// A list control: its widget, and the list behind a control's widget.
QWidget* buildList(WindowImpl& window, const ControlDefinition& control, int equate);
ListControl* listOf(const WindowImpl& window, int equate);
// A drawing control, and showing what is bound to it.
QWidget* buildDrawing(const QString& name, QWidget* parent);
void bindDrawing(QWidget& widget, const Drawing* drawing);
void redisplayDrawing(QWidget& widget);
void fitDefaultSize(WindowImpl& window, int equate);
// Controls bound to variables: binding them, showing the variables, and
// taking every entry into its variable.
void bindControls(WindowImpl& window, const std::vector<Binding>& bindings);
void showBoundValues(WindowImpl& window);
void acceptEntries(WindowImpl& window);
// Closing a window by its frame and activating it become events.
void installWindowEvents(WindowImpl& window, QWidget* watched);
// Enter and Escape where the focused control leaves them to the window;
// whether the key was taken.
bool handleWindowKey(WindowImpl& window, QKeyEvent& key);
QFont fontFrom(const FontSpec& wanted, const QFont& base);

// The frame's size, place and maximised state from the last time it
// closed, fitted into the screen it is on now, and keeping them when it
// closes.
void restoreFrameGeometry(WindowImpl& frame);
void keepFrameGeometry(const WindowImpl& frame);

// The available area (the screen without the desktop's panels) of the
// screen that holds the most of a rectangle, or of the first screen when it
// lies on none.
QRect availableAreaFor(const QRect& rect);
// A rectangle moved into the area as far as it must, then made no larger
// than the area, but never smaller than the least size.
QRect fittedInto(const QRect& area, const QRect& rect, QSize least);
// Fits a top-level window that is not maximised, with its decoration as
// far as the desktop has told it, into its screen's available area.
void fitIntoScreen(QWidget& window);
// Fits the window into its screen whenever it is shown or comes back from
// being maximised.
void keepOnScreen(QWidget& window);
// From now on every dialog (the program's windows outside the frame, message
// boxes, Qt's own dialogs) is fitted into its screen whenever it is shown or
// its size changes.
void keepDialogsOnScreen();

// Windows inside the frame: a list that follows the window's size, the
// size the window was opened at (an arrangement never goes below it), a
// place inside the frame's area, and the Window menu's arrangements.
void followClientSize(WindowImpl& window);
void keepDefinedSize(QMdiSubWindow& sub);
// The size of a window's client when it opens where there is room: a list
// that follows the window's size showing every column and the rows the
// definition asks for; else the defined size. And the room it takes inside
// the frame's area, with the title bar and border of a window inside it.
QSize openingSize(const WindowDefinition& definition);
QSize roomInsideFrame(const WindowDefinition& definition);
// Makes a window inside the frame larger by as much as the frame's area
// has room for, up to the size given.
void growWhereRoom(QMdiSubWindow& sub, QSize more);
void placeInsideArea(QMdiSubWindow& sub);
void tileWindows(QMdiArea& area);
void cascadeWindows(QMdiArea& area);

void performStandardAction(StandardAction action, WindowImpl& window);
// Starts following the focus, for the clipboard actions.
void installClipboardWatch();

} // namespace rt
