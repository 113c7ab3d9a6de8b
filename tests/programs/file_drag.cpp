// A file manager's drag, for the screenshots: a small window that drags the
// file it is given, as a file manager drags a file, as soon as the mouse
// is pressed on it, and ends a while after the drag: the target asks for
// the dragged data when it takes the drop.
//   file_drag PATH

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

namespace {

class DragSource : public QLabel {
public:
    explicit DragSource(QString path) : QLabel(QFileInfo(path).fileName()), path_(std::move(path))
    {
        setObjectName("FileDrag");
        setWindowTitle("File drag");
        setAlignment(Qt::AlignCenter);
        resize(160, 60);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(QFileInfo(path_).absoluteFilePath())});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        hide();
        QTimer::singleShot(10000, qApp, &QApplication::quit);
    }

private:
    QString path_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 1;
    DragSource source(QString::fromLocal8Bit(argv[1]));
    source.move(0, 0);
    source.show();
    return application.exec();
}
