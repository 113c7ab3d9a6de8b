/*
 * Builds the help window and the three calls that open it. The text browser holds the page and the
 * history, and its signals switch the back and forward buttons. Each change of the search text
 * refills the result list, whose items carry their page's URL; opening one goes through showPage,
 * as the contents button does. The opening calls fetch the one window, choose its page and then
 * bring it to the front.
 */
#include "runtime/help/help_window.h"
#include "runtime/help/help.h"
#include "runtime/help/help_pages.h"
#include "runtime/windows/window_impl.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace rt::help {

namespace {

const QString contentsPage = QStringLiteral("index.html");
const QString usingHelpPage = QStringLiteral("using-help.html");

QPushButton* makeButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

HelpWindow::HelpWindow()
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Help"));
    resize(720, 520);
    keepOnScreen(*this);

    auto* contents = makeButton(QStringLiteral("&Contents"), QStringLiteral("HelpContentsButton"), this);
    searchButton_ = makeButton(QStringLiteral("&Search"), QStringLiteral("HelpSearchButton"), this);
    // A click flips the checked state by itself; the panel methods set it again, so that it
    // follows the panel however that was opened.
    searchButton_->setCheckable(true);
    back_ = makeButton(QStringLiteral("< &Back"), QStringLiteral("HelpBackButton"), this);
    forward_ = makeButton(QStringLiteral("&Forward >"), QStringLiteral("HelpForwardButton"), this);
    // The history is empty at first, and the browser's signals report only later changes, so the
    // starting state is set by hand.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(searchButton_);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch();

    // Made without a parent: the splitter takes ownership when the panel is added, and the
    // window's layout in turn adopts the splitter.
    searchPanel_ = new QWidget;
    searchPanel_->setObjectName(QStringLiteral("HelpSearch"));
    searchText_ = new QLineEdit(searchPanel_);
    searchText_->setObjectName(QStringLiteral("HelpSearchText"));
    searchText_->setPlaceholderText(QStringLiteral("Words to look for"));
    searchText_->setClearButtonEnabled(true);
    searchNote_ = new QLabel(searchPanel_);
    searchNote_->setObjectName(QStringLiteral("HelpSearchNote"));
    searchNote_->setWordWrap(true);
    searchResults_ = new QListWidget(searchPanel_);
    searchResults_->setObjectName(QStringLiteral("HelpSearchResults"));
    auto* searchLayout = new QVBoxLayout(searchPanel_);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    auto* searchLabel = new QLabel(QStringLiteral("Find pages that contain:"), searchPanel_);
    searchLabel->setBuddy(searchText_);
    searchLayout->addWidget(searchLabel);
    searchLayout->addWidget(searchText_);
    searchLayout->addWidget(searchNote_);
    searchLayout->addWidget(searchResults_, 1);
    searchPanel_->hide();

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // The browser follows links between help pages itself; links to the outside are not handed to
    // the desktop.
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(searchPanel_);
    splitter->addWidget(browser_);
    // When the window is resized, the extra width goes to the page and the panel keeps its own.
    // The starting sizes, 220 and 500, add up to the window's 720.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 500});
    // Keeps the panel from being dragged to no width, where it would count as shown but be out of
    // sight.
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    // Setting a button's text also sets its shortcut, from the letter after the &. These must
    // therefore come after the text, and a later setText would replace them.
    back_->setShortcut(QKeySequence::Back);
    forward_->setShortcut(QKeySequence::Forward);
    auto* find = new QShortcut(QKeySequence::Find, this);

    connect(contents, &QPushButton::clicked, this, [this] { showPage(pageUrl(contentsPage)); });
    connect(searchButton_, &QPushButton::clicked, this, [this] { toggleSearchPanel(); });
    connect(find, &QShortcut::activated, this, [this] { showSearchPanel(); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    connect(searchText_, &QLineEdit::textChanged, this, [this] { runSearch(); });
    // The list is already up to date here, since it was refilled at the last change of the text;
    // Return opens its first page.
    connect(searchText_, &QLineEdit::returnPressed, this, [this] {
        if (searchResults_->count() > 0)
            openResult(searchResults_->item(0));
    });
    // A click opens a page at once, while activation covers the keyboard. A double click can send
    // both signals, which showPage absorbs.
    connect(searchResults_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { openResult(item); });
    connect(searchResults_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openResult(item); });

    // Run once with the empty field, so that the note shows its hint before anything is typed.
    runSearch();
}

void HelpWindow::showPage(const QUrl& url)
{
    // A click followed by a double click on a result would otherwise put the
    // same page into the history twice.
    if (browser_->source() != url)
        browser_->setSource(url);
}

bool HelpWindow::showsPage() const
{
    return !browser_->source().isEmpty();
}

void HelpWindow::showSearchPanel()
{
    // Also serves the Find shortcut while the panel is open: it then returns to the field instead
    // of closing the panel. The old query is selected, so that typing replaces it.
    searchPanel_->show();
    searchButton_->setChecked(true);
    searchText_->setFocus(Qt::OtherFocusReason);
    searchText_->selectAll();
}

void HelpWindow::toggleSearchPanel()
{
    // Asks for the panel's own state. isVisible() would also be false whenever the window around
    // it is not shown.
    if (!searchPanel_->isHidden()) {
        searchPanel_->hide();
        searchButton_->setChecked(false);
    } else {
        showSearchPanel();
    }
}

void HelpWindow::bringToFront()
{
    // A plain show() would leave a minimized window minimized. Raising then puts it above the
    // other windows, and activating gives it the keyboard.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void HelpWindow::runSearch()
{
    // Clearing deletes the old items, so no pointer to one may be kept across a search.
    searchResults_->clear();
    const QString query = searchText_->text();
    // Blanks alone count as no query and bring back the hint, instead of the note that no page was
    // found.
    if (query.trimmed().isEmpty()) {
        searchNote_->setText(QStringLiteral("Type one or more words. The pages that contain all of them are listed."));
        return;
    }
    const QList<HelpPage> found = findPages(query);
    for (const HelpPage& page : found) {
        // Given the list as its parent, the item adds itself at the end and belongs to the list,
        // so the pages keep the order findPages returned. openResult reads the URL back under the
        // same role.
        auto* item = new QListWidgetItem(page.title, searchResults_);
        item->setData(Qt::UserRole, page.url);
    }
    searchNote_->setText(found.isEmpty() ? QStringLiteral("No page contains all of these words.")
                         : found.size() == 1
                             ? QStringLiteral("1 page found. Click it to read it.")
                             : QStringLiteral("%1 pages found. Click one to read it.").arg(found.size()));
}

void HelpWindow::openResult(QListWidgetItem* item)
{
    if (item)
        showPage(item->data(Qt::UserRole).toUrl());
}

namespace {

// The one help window of the run. It is only hidden when the user closes
// it, so its history survives; it goes with the application object.
HelpWindow& theWindow()
{
    // The pointer clears itself if the window is destroyed, and the next call then makes a new
    // one. The window is made on first use because a widget needs the application object to exist.
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow;
        // Runs while the application object is being destroyed, as a widget must not outlive it.
        // The lambda reaches the static pointer without a capture, which lets it pass as a plain
        // function; if the window has already gone, it deletes null, which does nothing.
        qAddPostRoutine([] { delete window.data(); });
    }
    return *window;
}

} // namespace

void showContents()
{
    HelpWindow& window = theWindow();
    window.showPage(pageUrl(contentsPage));
    window.bringToFront();
}

void showSearch()
{
    // A page already being read stays in place beside the search; the contents page only fills a
    // browser that has shown nothing yet. The panel comes last, so that its field takes the focus
    // in the window just activated.
    HelpWindow& window = theWindow();
    if (!window.showsPage())
        window.showPage(pageUrl(contentsPage));
    window.bringToFront();
    window.showSearchPanel();
}

void showHowToUse()
{
    // The page goes through the same history as the others, so Back returns to what was being read
    // before.
    HelpWindow& window = theWindow();
    window.showPage(pageUrl(usingHelpPage));
    window.bringToFront();
}

} // namespace rt::help
