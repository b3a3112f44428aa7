/*
 * Installs one application-wide event filter. When a single-shot timer runs out, the filter sets
 * the cursor flash time to zero. At the next key press, click, focus change or input-method event,
 * it restores the saved flash time, and each such event also restarts the timer.
 */
#include "platform/CaretRest.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace platform {

namespace {
class CaretRest : public QObject
{
public:
    explicit CaretRest(int afterMs)
    {
        rest_.setSingleShot(true);
        rest_.setInterval(afterMs);
        connect(&rest_, &QTimer::timeout, this, &CaretRest::stopBlinking);
        rest_.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::FocusIn:
        case QEvent::InputMethod:
            startBlinking();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void stopBlinking()
    {
        // The flash time is saved just before blinking is turned off, so the operator's own
        // setting is what comes back.
        blinkMs_ = QApplication::cursorFlashTime();
        if (blinkMs_ > 0)
            QApplication::setCursorFlashTime(0);
    }
    void startBlinking()
    {
        // While the timer is still running, blinking was never stopped, so only the restart is
        // needed.
        if (!rest_.isActive() && blinkMs_ > 0)
            QApplication::setCursorFlashTime(blinkMs_);
        rest_.start();
    }

    QTimer rest_;
    int blinkMs_ = 0;
};
} // namespace

void RestCaretWhenIdle(int afterMs)
{
    static CaretRest *rest = nullptr;
    // Only the first call made while an application exists takes effect; the filter is then owned
    // by qApp.
    if (rest || !qApp)
        return;
    rest = new CaretRest(afterMs);
    rest->setParent(qApp);
    qApp->installEventFilter(rest);
}

} // namespace platform
