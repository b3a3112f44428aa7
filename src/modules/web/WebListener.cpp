#include "modules/web/WebListener.h"

#include <QPointer>
#include <QTimer>

namespace WebListener {

namespace {
// A request not yet whole when this runs is still being received: its time
// starts then, and a request that never ends (too big for the buffer, or
// trickled) has its connection dropped.
void watchRequest(QTcpSocket *socket, QTimer *deadline)
{
    if (socket->isTransactionStarted()) {
        if (!deadline->isActive())
            deadline->start();
    } else {
        deadline->stop();
    }
}
} // namespace

void Guard(QTcpSocket *socket, const std::shared_ptr<int> &open)
{
    if (*open >= MaxConnections) {
        // Later, once the server has taken it, so that it also lets go of it.
        QTimer::singleShot(0, socket, [socket] { socket->abort(); });
        return;
    }
    socket->setReadBufferSize(MaxRequestBytes);
    // A child, so that it goes with the socket whoever owns it by then.
    auto *deadline = new QTimer(socket);
    ++*open;
    QObject::connect(deadline, &QObject::destroyed, [open] { --*open; });
    deadline->setSingleShot(true);
    deadline->setInterval(RequestMs);
    QPointer<QTcpSocket> guarded(socket);
    QObject::connect(deadline, &QTimer::timeout, socket, [guarded] {
        // A WebSocket has left the HTTP server's transactions behind.
        if (guarded && guarded->isTransactionStarted())
            guarded->abort();
    });
    // Queued, so that it looks after the server has read what came.
    QObject::connect(socket, &QTcpSocket::readyRead, deadline,
                     [socket, deadline] { watchRequest(socket, deadline); }, Qt::QueuedConnection);
}

} // namespace WebListener
