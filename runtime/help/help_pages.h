#pragma once
// The help pages that ship with the program, read from the resources under
// ":/help", and the word search over their text.

#include <QList>
#include <QString>
#include <QUrl>

namespace rt::help {

struct HelpPage {
    QUrl url;      // qrc:/help/<file>
    QString title; // the page's <title>, or its file name when it has none
    QString text;  // the text a reader sees, without markup
};

// The URL under which the help window shows a page file such as "index.html".
QUrl pageUrl(const QString& fileName);

// Every page, read once and kept for the rest of the run; in file-name order.
const QList<HelpPage>& helpPages();

// The pages whose title or text contains every word of the query, ignoring
// case; a word may stand inside a longer one. No words: no pages. Sorted
// by title.
QList<HelpPage> findPages(const QString& query);

} // namespace rt::help
