/*
 * Shows menu bar headings in the fonts set on their actions. A style wrapped around the usual one
 * looks up the action behind a style option, and both measuring and drawing go through that
 * lookup, so a heading's room fits its text.
 */
#include "runtime/windows/menu_bar_style.h"

#include <QAction>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace rt {

namespace {

class HeadingFontStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem) {
            if (const QAction* heading = headingOf(option, widget)) {
                painter->save();
                painter->setFont(heading->font());
                QProxyStyle::drawControl(element, option, painter, widget);
                painter->restore();
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        if (type == CT_MenuBarItem) {
            if (const QAction* heading = headingOf(option, widget)) {
                // The size handed in was measured in the bar's font, so only the difference
                // between the two fonts is added: a text 40 wide there and 52 in its own font
                // turns a width of 50 into 62.
                const QFontMetrics own(heading->font());
                const QFontMetrics bar(widget->font());
                const QString text = static_cast<const QStyleOptionMenuItem*>(option)->text;
                const QSize grown = size + own.size(Qt::TextShowMnemonic, text) - bar.size(Qt::TextShowMnemonic, text);
                return QProxyStyle::sizeFromContents(type, option, grown, widget);
            }
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

private:
    // The heading an option stands for, when its font was set of its own.
    static const QAction* headingOf(const QStyleOption* option, const QWidget* widget)
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* bar = qobject_cast<const QMenuBar*>(widget);
        if (!item || !bar)
            return nullptr;
        // The option carries the text but no action, so the first entry with that text and a font
        // of its own is taken.
        for (const QAction* action : bar->actions())
            if (action->text() == item->text && action->font().resolveMask() != 0)
                return action;
        return nullptr;
    }
};

} // namespace

void showHeadingFonts(QMenuBar& bar)
{
    auto* style = new HeadingFontStyle;
    // QWidget::setStyle takes no ownership; as a child, the style is deleted with the bar.
    style->setParent(&bar);
    bar.setStyle(style);
}

} // namespace rt
