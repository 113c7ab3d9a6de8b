#pragma once
// The sections of the frame's status bar. A section too narrow for its
// text shows the text's end, where what happened is said ("... cancelled:
// nothing printed"), and the whole text as its tip; a long text never
// widens the frame. The first section shows the message of what the
// pointer or the keyboard is on; while a menu is browsed, its entries'
// messages take the whole bar, so that the longest of them shows whole.

#include <QLabel>

class QMainWindow;

namespace rt {

class WindowImpl;

class StatusSection : public QLabel {
public:
    explicit StatusSection(QWidget* parent);

    // The text as the section shows it: all of it, or its end after "…";
    // a section whose text says what matters first keeps its beginning.
    QString shownText() const;
    void keepBeginning() { cutAt_ = Qt::ElideRight; }
    bool isCut() const { return shownText() != text(); }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool isPlain() const;
    QRect textRect() const;

    Qt::TextElideMode cutAt_ = Qt::ElideLeft;
};

// The definition's sections, the first taking what the others leave.
void buildStatusBar(WindowImpl& window, QMainWindow* frame);

} // namespace rt
