// The drawing control: the paper in white with a thin border, the outlines
// in grey, the page painted by the report painter, all scaled to fit.

#include "runtime/windows/drawing.h"

#include "runtime/report/page_painter.h"
#include "runtime/windows/window_impl.h"

#include <QPainter>
#include <QPicture>

namespace rt {

namespace {

class DrawingWidget : public QWidget {
public:
    explicit DrawingWidget(QWidget* parent) : QWidget(parent) {}
    const Drawing* drawing = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        if (!drawing || drawing->width <= Length() || drawing->height <= Length())
            return;
        // Device units of the paper at the scale that fits it in the control.
        const double paperWidth = drawing->width.inMillimetres();
        const double paperHeight = drawing->height.inMillimetres();
        const double scale = std::min((width() - 4) / paperWidth, (height() - 4) / paperHeight);
        const QPointF origin((width() - paperWidth * scale) / 2, (height() - paperHeight * scale) / 2);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(origin);
        painter.setPen(QPen(Qt::darkGray, 0));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(0, 0, paperWidth * scale, paperHeight * scale));
        painter.setPen(QPen(QColor(150, 150, 150), 0));
        painter.setBrush(Qt::NoBrush);
        for (const LengthRect& outline : drawing->outlines) {
            const QRectF box(outline.x.inMillimetres() * scale, outline.y.inMillimetres() * scale,
                             outline.width.inMillimetres() * scale, outline.height.inMillimetres() * scale);
            if (drawing->roundOutlines)
                painter.drawEllipse(box);
            else
                painter.drawRect(box);
        }
        if (!drawing->page)
            return;
        // The painter draws at a device's resolution; here one of 25.4
        // dots per inch is a millimetre, scaled to the control.
        QPicture picture;
        {
            QPainter onPicture(&picture);
            PagePainter pages(onPicture, drawing->page->font ? *drawing->page->font : FontSpec{});
            pages.paint(*drawing->page);
        }
        const double dpi = picture.logicalDpiX();
        painter.scale(scale * 25.4 / dpi, scale * 25.4 / dpi);
        painter.drawPicture(0, 0, picture);
    }
};

} // namespace

QWidget* buildDrawing(const QString& name, QWidget* parent)
{
    auto* widget = new DrawingWidget(parent);
    widget->setAccessibleName(name);
    widget->setFocusPolicy(Qt::NoFocus);
    return widget;
}

void bindDrawing(QWidget& widget, const Drawing* drawing)
{
    if (auto* shown = dynamic_cast<DrawingWidget*>(&widget))
        shown->drawing = drawing;
}

void redisplayDrawing(QWidget& widget)
{
    auto* shown = dynamic_cast<DrawingWidget*>(&widget);
    if (!shown)
        return;
    if (shown->drawing && QString::fromStdString(shown->drawing->description) != shown->accessibleDescription())
        shown->setAccessibleDescription(QString::fromStdString(shown->drawing->description));
    shown->update();
}

} // namespace rt
