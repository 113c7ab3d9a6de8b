#pragma once
// The help window: a browser over the help pages with back, forward and
// contents buttons, and a search panel beside it.

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextBrowser;
class QUrl;

namespace rt::help {

class HelpWindow : public QWidget {
public:
    HelpWindow();

    void showPage(const QUrl& url);
    bool showsPage() const; // false until the first page is shown
    void showSearchPanel(); // shows the panel and puts the focus in its field
    void bringToFront();

private:
    void toggleSearchPanel();
    void runSearch();
    void openResult(QListWidgetItem* item);

    QTextBrowser* browser_;
    QWidget* searchPanel_;
    QLineEdit* searchText_;
    QListWidget* searchResults_;
    QLabel* searchNote_;
    QPushButton* searchButton_;
    QPushButton* back_;
    QPushButton* forward_;
};

} // namespace rt::help
