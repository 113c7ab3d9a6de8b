// The anchor of the start-up benchmark: a bare QMainWindow, linked with Qt
// Widgets alone, shown as the program shows its frame.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Adressen"));
    frame.resize(800, 600);
    frame.show();
    return application.exec();
}
