// The floor of a start: a Qt program that shows an empty QMainWindow and nothing else, placed
// where the start benchmark puts the program's window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setGeometry(0, 0, 400, 700);
    window.show();
    return app.exec();
}
