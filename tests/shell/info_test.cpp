// The information window as its definition draws it: over the frame at its
// place, the teal border around the grey box, the two texts.

#include "runtime/windows/window_impl.h"
#include "tests/shell/shell_fixture.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QLabel>
#include <QMdiArea>

namespace {

using testing_support::visibleWindow;

// Expected sizes and places are worked out in dialog units of the window's font, so the
// definition's numbers hold whatever the font's metrics are.
TEST_F(ShellTest, InformationWindowLooksAsDefined)
{
    startProgram();
    QWidget* info = visibleWindow("INFO$WINDOW");
    QFont windowFont("Arial", 8);
    windowFont.setWeight(QFont::Bold);
    // The units computed from windowFont fit the window only if it really uses that font, so this
    // is checked before the layout.
    EXPECT_EQ(info->font().family(), "Arial");
    EXPECT_EQ(info->font().pointSize(), 8);
    EXPECT_TRUE(info->font().bold());
    const rt::DialogUnits du = rt::DialogUnits::of(windowFont);

    EXPECT_EQ(info->size(), QSize(du.across(288), du.down(152)));
    // A top-level window's pos() is in screen coordinates, so the area's corner is mapped to the
    // screen before the two are subtracted.
    const QPoint clientOrigin = frame->findChild<QMdiArea*>("MdiArea")->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(info->pos() - clientOrigin, QPoint(du.across(28), du.down(27)));

    // The place in `at` is in dialog units and becomes pixels in the comparison below.
    struct Text {
        const char* equate;
        const char* text;
        int size;
        QPoint at;
    };
    for (const Text& t : {Text{"?STRING1", "VANTRIS Template", 22, {77, 16}}, Text{"?STRING2", "Demoprogramm", 14, {106, 47}}}) {
        auto* label = info->findChild<QLabel*>(t.equate);
        ASSERT_NE(label, nullptr) << t.equate;
        EXPECT_EQ(label->text(), t.text);
        EXPECT_EQ(label->font().family(), "Times New Roman");
        EXPECT_EQ(label->font().pointSize(), t.size);
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->pos(), QPoint(du.across(t.at.x()), du.down(t.at.y())));
    }
    EXPECT_EQ(info->findChild<QLabel*>("?STRING1")->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    // What is drawn: a teal border 4 units wide around the grey box, blue title text.
    const QImage image = info->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(64, 128, 128));
    EXPECT_EQ(QColor(image.pixel(image.width() - 2, image.height() - 2)), QColor(64, 128, 128));
    // One pixel past the border must be grey and one pixel short of its edge teal, which ties the
    // thickness at this corner to 4 units.
    EXPECT_EQ(QColor(image.pixel(du.across(4) + 1, du.down(4) + 1)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(image.pixel(du.across(4) - 1, du.down(4) - 1)), QColor(64, 128, 128));
    // The label's geometry is relative to its parent, so it can index the grabbed image as long as
    // the label lies directly in info.
    const QRect title = info->findChild<QLabel*>("?STRING1")->geometry();
    int blue = 0;
    for (int x = title.left(); x <= title.right(); ++x)
        for (int y = title.top(); y <= title.bottom(); ++y)
            if (QColor(image.pixel(x, y)) == QColor(0, 0, 255))
                ++blue;
    EXPECT_GT(blue, 50) << "the title is drawn in blue";
}

// Under a dark theme the texts over the grey box are drawn dark, as under a
// light one: the box's colour is the definition's, not the theme's.
TEST_F(ShellTest, InformationWindowIsReadableUnderADarkTheme)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    const QPalette before = QApplication::palette();
    // Set before the program starts, so that its windows are created under the dark palette.
    QApplication::setPalette(dark);
    startProgram();
    QWidget* info = visibleWindow("INFO$WINDOW");
    auto* subtitle = info->findChild<QLabel*>("?STRING2");
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    const QImage image = info->grab().toImage();
    const QRect drawn = subtitle->geometry();
    int darkPixels = 0;
    int lightPixels = 0;
    for (int x = drawn.left(); x <= drawn.right(); ++x) {
        for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
            // value() is the largest of the three colour parts. The box's grey gives 192 and falls
            // in neither count, black gives 0 and counts as dark, and the theme's text colour
            // gives 235 and would count as light.
            const int value = QColor(image.pixel(x, y)).value();
            darkPixels += value < 60 ? 1 : 0;
            lightPixels += value > 220 ? 1 : 0;
        }
    }
    // The palette belongs to the whole application and would otherwise carry over to tests that
    // run later in this process.
    QApplication::setPalette(before);
    EXPECT_GT(darkPixels, 50) << "the subtitle is drawn dark on the grey box";
    EXPECT_EQ(lightPixels, 0) << "nothing of it is drawn in the theme's lightPixels text colour";
}

} // namespace
