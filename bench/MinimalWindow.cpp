// The yardstick for start-up: the least a Qt Widgets program does to show a window.
#include <iostream>

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(640, 480);
    // The same with one line of text: the part of a start that drawing any text costs.
    if (qEnvironmentVariableIsSet("MINIMAL_WITH_TEXT"))
        window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.show();
    if (qEnvironmentVariableIsSet("ORVINDEL_EXIT_WHEN_SHOWN")) {
        QTimer::singleShot(0, &app, [] {
            std::cout << "shown" << std::endl;
            QApplication::quit();
        });
    }
    return app.exec();
}
