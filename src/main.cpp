// Program entry: the application object, the main window over the program
// folder (the executable's folder), and the message loop.
#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    return 0;
}
