/*
 * Builds the frame's status bar from the widths in the window's definition, and draws a text too
 * long for its section with an ellipsis. shownText works out what fits and isCut compares that
 * with the label's text; painting and the tip both depend on the result, while the stored text
 * stays whole. A handler on the bar's messages fills the stretching section and hides or shows the
 * others.
 */
#include "runtime/windows/status_section.h"

#include "runtime/windows/window_impl.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolTip>

#include <vector>

namespace rt {

StatusSection::StatusSection(QWidget* parent) : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // As a framed label indents its text, so that the cut text stands where the whole would.
    setIndent(fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2);
}

bool StatusSection::isPlain() const
{
    return textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
}

QRect StatusSection::textRect() const
{
    // The label's contents without margin and indent: 100 wide with margin 0 and indent 4 leaves
    // 92 for the text.
    return contentsRect().adjusted(margin() + indent(), margin(), -margin() - indent(), -margin());
}

QString StatusSection::shownText() const
{
    // A link's text is fitted by whoever writes it.
    if (!isPlain())
        return text();
    return fontMetrics().elidedText(text(), cutAt_, textRect().width());
}

QSize StatusSection::minimumSizeHint() const
{
    // The width counts no text: a frame of 1 and an indent of 4 give 10.
    return {frameWidth() * 2 + indent() * 2, QLabel::minimumSizeHint().height()};
}

void StatusSection::paintEvent(QPaintEvent* event)
{
    if (!isCut()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                          shownText(), foregroundRole());
}

bool StatusSection::event(QEvent* event)
{
    // A tip set on the section itself takes precedence over the whole text.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && isCut()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void buildStatusBar(WindowImpl& window, QMainWindow* frame)
{
    const auto& sections = window.definition.statusBar;
    if (sections.empty())
        return;
    QStatusBar* bar = frame->statusBar();
    StatusSection* first = nullptr;
    std::vector<StatusSection*> others;
    int number = 1;
    for (int width : sections) {
        auto* section = new StatusSection(bar);
        section->setObjectName(QStringLiteral("StatusSection%1").arg(number++));
        // Only the first DEFAULT width stretches and takes messages. With 100, DEFAULT, 50 that is
        // the middle section, still named StatusSection2, since names follow the definition's
        // order.
        if (width == DEFAULT && !first) {
            first = section;
            bar->addPermanentWidget(section, 1);
        } else {
            if (width != DEFAULT)
                section->setFixedWidth(window.units.across(width));
            bar->addPermanentWidget(section);
            others.push_back(section);
        }
    }
    if (!first)
        return;
    // The first section shows the bar's message. While a menu is browsed the
    // other sections give it their room: an entry's message is read then.
    QMenuBar* menus = frame->menuBar();
    QObject::connect(bar, &QStatusBar::messageChanged, first, [first, others, menus](const QString& message) {
        first->setText(message);
        // An empty message brings the others back, even with a menu still open.
        const bool browsing = !message.isEmpty() && (QApplication::activePopupWidget() || menus->activeAction());
        for (StatusSection* section : others)
            section->setVisible(!browsing);
    });
}

} // namespace rt
