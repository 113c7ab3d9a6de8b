/*
 * Presents a plain widget to assistive technology as a progress bar whose value is its width in
 * percent of a full width. makeGauge() stores that full width as a property on the box, and the
 * same property tells the factory which widgets to serve. The value is computed from the current
 * width whenever it is asked for, so there is no second copy to keep in step.
 */
#include "runtime/windows/gauge.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace rt {

namespace {

const char* const FULL_PIXELS = "rtGaugeFullPixels";

int valueOf(const QWidget& box)
{
    // A missing property reads as 0, which the next test catches before the division.
    const int full = box.property(FULL_PIXELS).toInt();
    if (full <= 0)
        return 0;
    // Adding half the divisor rounds to the nearest percent: 33 of 200 pixels gives (3300 + 100) /
    // 200 = 17.
    return (box.width() * 100 + full / 2) / full;
}

class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(QWidget* box) : QAccessibleWidget(box, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return QString::number(valueOf(*widget())) + QLatin1Char('%');
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return valueOf(*widget()); }
    // The value follows the width, so a request to set it is ignored.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* gaugeFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(FULL_PIXELS).isValid())
        return new GaugeAccessible(widget);
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

// Every change of width is a change of value for assistive technology.
class GaugeWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && QAccessible::isActive()) {
            // The resize event arrives after the width has changed, so this is the new value.
            QAccessibleValueChangeEvent change(watched, valueOf(*static_cast<QWidget*>(watched)));
            QAccessible::updateAccessibility(&change);
        }
        return false;
    }
};

} // namespace

// Call it once the box has its full width and before it is first shortened. The factory is
// installed once for the whole program.
void makeGauge(QWidget& box)
{
    static const bool installed = [] {
        QAccessible::installFactory(gaugeFactory);
        return true;
    }();
    (void)installed;
    box.setProperty(FULL_PIXELS, box.width());
    box.setAccessibleName(box.objectName());
    box.installEventFilter(new GaugeWatch(&box));
}

} // namespace rt
