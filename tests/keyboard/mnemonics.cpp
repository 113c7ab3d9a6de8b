/*
 * Collects the Alt letters that a window or a menu answers to, and reports the letters that reach
 * several things and the things that want a letter and have none. Each lettersOf fills a Gathering
 * of its own from visible widgets or entries, and a window's also from its shortcuts, then takes
 * the result once at the end. Texts go through Qt's own mnemonic parsing, so a letter counts here
 * as Qt reads it. What is not visible is passed over, so a window must be shown before it is
 * asked.
 */
#include "tests/keyboard/mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QToolButton>

#include <map>

namespace keyboard_testing {

namespace {

class Gathering {
public:
    // What the text's letter reaches, or, for something that wants a letter
    // and has none, that it has none.
    void add(const QString& kind, const QString& text, bool wantsLetter)
    {
        const QString named = QStringLiteral("%1 \"%2\"").arg(kind, text);
        // Gives Alt and the letter after the ampersand, so "&Change" is filed under "Alt+C"; a
        // text without such a letter gives an empty sequence.
        const QKeySequence letter = QKeySequence::mnemonic(text);
        if (!letter.isEmpty())
            reached_[letter.toString()].push_back(named);
        else if (wantsLetter)
            letters_.without.push_back(named.toStdString());
    }
    // A key the window answers to of itself, where it is Alt and a letter.
    void addKey(const QKeySequence& key, const QString& named)
    {
        // Only one chord of Alt alone with a letter or digit can meet a mnemonic, so Ctrl+Alt+H or
        // a key of two steps is passed over. Its text has the same "Alt+H" form that add() files
        // under, which is how a shortcut and a button meet in one list.
        if (key.count() == 1 && key[0].keyboardModifiers() == Qt::AltModifier &&
            QChar(key[0].key()).isLetterOrNumber())
            reached_[key.toString()].push_back(QStringLiteral("key of \"%1\"").arg(named));
    }
    // To be called once, after everything is added: each call appends the clashes to letters_.
    // They come in the order of the map's keys, and the things under one letter in the order they
    // were added.
    Letters letters()
    {
        for (const auto& [letter, what] : reached_)
            if (what.size() > 1)
                letters_.clashes.push_back((letter + QStringLiteral(": ") + what.join(QStringLiteral(", "))).toStdString());
        return letters_;
    }

private:
    std::map<QString, QStringList> reached_;
    Letters letters_;
};

// Enter presses a window's OK and Escape its Cancel: by the platform's
// custom these go without a letter.
bool wantsLetter(const QAbstractButton& button)
{
    // Compared with the whole text, so "Cancel all" would still want a letter.
    static const QStringList enterAndEscape{QStringLiteral("OK"), QStringLiteral("Cancel"),
                                            QStringLiteral("Abbrechen")};
    return !qobject_cast<const QToolButton*>(&button) && !button.text().isEmpty() &&
           !enterAndEscape.contains(button.text());
}

QString kindOf(const QAbstractButton& button)
{
    if (qobject_cast<const QCheckBox*>(&button))
        return QStringLiteral("check");
    if (qobject_cast<const QRadioButton*>(&button))
        return QStringLiteral("option");
    return QStringLiteral("button");
}

void gatherWidget(QWidget& widget, Gathering& gathering)
{
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        gathering.add(kindOf(*button), button->text(), wantsLetter(*button));
    } else if (auto* label = qobject_cast<QLabel*>(&widget); label && label->buddy()) {
        // Qt takes a label's letter only on behalf of its buddy, so a label without one has
        // nothing to reach.
        gathering.add(QStringLiteral("label"), label->text(), false);
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        gathering.add(QStringLiteral("group"), group->title(), false);
    } else if (auto* tabs = qobject_cast<QTabBar*>(&widget)) {
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (tabs->isTabVisible(tab))
                gathering.add(QStringLiteral("tab"), tabs->tabText(tab), false);
    } else if (auto* bar = qobject_cast<QMenuBar*>(&widget)) {
        for (QAction* heading : bar->actions())
            if (heading->isVisible() && !heading->isSeparator())
                gathering.add(QStringLiteral("menu"), heading->text(), true);
    }
}

} // namespace

Letters lettersOf(QWidget& window)
{
    Gathering gathering;
    // The climb does not stop at the first sub window, so the outermost one becomes the scope.
    // Without any, the scope is the window itself, which may also be just one part of a dialog.
    QWidget* scope = &window;
    for (QWidget* up = &window; up; up = up->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(up))
            scope = sub;
    // Inside the frame, the frame's menu headings answer as well; the
    // frame's own scope leaves the windows inside it to theirs.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(scope); sub && sub->mdiArea())
        if (auto* frame = qobject_cast<QMainWindow*>(sub->mdiArea()->window()); frame && frame->menuWidget())
            gatherWidget(*frame->menuWidget(), gathering);
    // findChildren goes through an MDI area into the windows it holds; the test against these
    // areas keeps their widgets out of the frame's letters.
    const QList<QMdiArea*> areas = scope->findChildren<QMdiArea*>();
    for (QWidget* widget : scope->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        bool inside = false;
        for (QMdiArea* area : areas)
            inside = inside || area->isAncestorOf(widget);
        if (!inside)
            gatherWidget(*widget, gathering);
    }
    for (QShortcut* shortcut : scope->findChildren<QShortcut*>())
        if (shortcut->isEnabled())
            for (const QKeySequence& key : shortcut->keys())
                gathering.addKey(key, shortcut->objectName().isEmpty() ? key.toString() : shortcut->objectName());
    return gathering.letters();
}

// A submenu counts by its own entry here; the entries inside it are not entered.
Letters lettersOf(QMenu& menu)
{
    Gathering gathering;
    for (QAction* entry : menu.actions())
        if (entry->isVisible() && !entry->isSeparator())
            gathering.add(QStringLiteral("entry"), entry->text(), true);
    return gathering.letters();
}

// Every line begins with its own line break, so the text can follow a window's name directly; it
// is empty when there is nothing to report.
std::string described(const Letters& letters)
{
    std::string text;
    for (const std::string& clash : letters.clashes)
        text += "\n  " + clash;
    for (const std::string& without : letters.without)
        text += "\n  no letter: " + without;
    return text;
}

} // namespace keyboard_testing
