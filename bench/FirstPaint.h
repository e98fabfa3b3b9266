#pragma once

#include <functional>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

// Calls `then` once `window` has first been painted: after the backing
// store's first pass, which paints the window and its children together.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget& window, std::function<void()> then) : top(window), done(std::move(then))
    {
        QApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == &top) {
            QApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, done);
        }
        return false;
    }

private:
    QWidget& top;
    std::function<void()> done;
};
