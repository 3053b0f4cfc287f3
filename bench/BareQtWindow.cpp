// The floor of the start-up benchmark: a Qt Widgets program that shows one empty window of the
// main window's outer size and serves it until it is ended.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(776, 539);
    window.show();
    return QApplication::exec();
}
