/*
 * Turns the HTML help pages in the Qt resources into plain text and searches them by word. The
 * first call of helpPages() reads the whole folder, and later calls and searches work on that list
 * in memory. findPages() returns copies of the matching pages, so sorting them leaves the kept
 * list in file-name order.
 */
#include "runtime/help/help_pages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

namespace rt::help {

namespace {

const QString pageFolder = QStringLiteral(":/help");

HelpPage readPage(const QString& fileName)
{
    QFile file(pageFolder + QLatin1Char('/') + fileName);
    HelpPage page;
    page.url = pageUrl(fileName);
    // A page that cannot be opened stays in the list with its URL alone; with title and text
    // empty, no search finds it.
    if (!file.open(QIODevice::ReadOnly))
        return page;
    const QString html = QString::fromUtf8(file.readAll());
    // The same document the browser builds, so the search sees what the
    // reader sees (entities decoded, markup gone).
    QTextDocument document;
    document.setHtml(html);
    page.text = document.toPlainText();
    page.title = document.metaInformation(QTextDocument::DocumentTitle).trimmed();
    if (page.title.isEmpty())
        page.title = fileName;
    return page;
}

QList<HelpPage> readAllPages()
{
    QList<HelpPage> pages;
    const QStringList files = QDir(pageFolder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& fileName : files)
        pages.append(readPage(fileName));
    return pages;
}

} // namespace

QUrl pageUrl(const QString& fileName)
{
    return QUrl(QStringLiteral("qrc:/help/") + fileName);
}

const QList<HelpPage>& helpPages()
{
    // Filled on the first call and never changed afterwards, so the reference stays good for the
    // run.
    static const QList<HelpPage> pages = readAllPages();
    return pages;
}

QList<HelpPage> findPages(const QString& query)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = query.split(blanks, Qt::SkipEmptyParts);
    QList<HelpPage> found;
    // Without this, all_of over no words would be true and list every page.
    if (words.isEmpty())
        return found;
    for (const HelpPage& page : helpPages()) {
        // The line break keeps a word from matching across the end of the title and the start of
        // the text; the words themselves hold no blanks or breaks.
        const QString haystack = page.title + QLatin1Char('\n') + page.text;
        const bool all = std::all_of(words.begin(), words.end(), [&haystack](const QString& word) {
            return haystack.contains(word, Qt::CaseInsensitive);
        });
        if (all)
            found.append(page);
    }
    std::sort(found.begin(), found.end(), [](const HelpPage& a, const HelpPage& b) {
        return QString::localeAwareCompare(a.title, b.title) < 0;
    });
    return found;
}

} // namespace rt::help
