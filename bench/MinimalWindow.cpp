// The yardstick for start-up: the least a Qt Widgets program of this kind
// shows, a main window with a menu bar and a status bar with one line, timed
// to its first painted frame.
#include <iostream>
#include <memory>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include "FirstPaint.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char* title : {"&File", "&View", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("E&xit"));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    // The size of the program's own window, so that both fill as many pixels.
    window.resize(800, 600);
    window.show();
    std::unique_ptr<FirstPaint> painted;
    if (qEnvironmentVariableIsSet("ORVINDEL_EXIT_WHEN_SHOWN")) {
        painted = std::make_unique<FirstPaint>(window, [] {
            std::cout << "shown" << std::endl;
            QApplication::quit();
        });
    }
    return app.exec();
}
