// SPDX-License-Identifier: MIT
// Ends a window program right after its first frame: once the window has
// painted for the first time, a queued call ends the event loop, so the
// frame is finished (children painted, backing store flushed) before the
// program exits. Used by the start-up benchmarks only.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

namespace eolica::bench {

/// Watches one window for its first paint event and then quits the
/// application from the event loop. Install it with QuitAfterFirstPaint.
class FirstPaintWatcher : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint) {
            seen_ = true;
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

/// Makes the application quit once the window has shown its first frame.
/// Call before window.show(). Example:
///     QuitAfterFirstPaint(form); form.show(); return QApplication::exec();
inline void QuitAfterFirstPaint(QWidget& window) {
    window.installEventFilter(new FirstPaintWatcher(&window));
}

}  // namespace eolica::bench
