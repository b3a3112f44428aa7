#pragma once
// The page's listening socket, plain or TLS, with the bounds that keep a
// client from holding the bot's memory or its connections: a request is
// held in at most MaxRequestBytes, must arrive whole within RequestMs of its
// first byte, and at most MaxConnections are open at once. The HTTP server
// takes its connections from here.
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <memory>

namespace WebListener {

inline constexpr qint64 MaxBodyBytes = 64 * 1024;
// The body and generous room for the request line and headers.
inline constexpr qint64 MaxRequestBytes = MaxBodyBytes + 16 * 1024;
inline constexpr int RequestMs = 10000;
inline constexpr int MaxConnections = 64;

// Puts the bounds on a connection the server is about to take.
void Guard(QTcpSocket *socket, const std::shared_ptr<int> &open);

template <typename Base>
class Guarded : public Base
{
public:
    using Base::Base;
    QTcpSocket *nextPendingConnection() override
    {
        QTcpSocket *socket = Base::nextPendingConnection();
        if (socket)
            Guard(socket, open_);
        return socket;
    }

private:
    std::shared_ptr<int> open_ = std::make_shared<int>(0);
};

using Plain = Guarded<QTcpServer>;
using Secure = Guarded<QSslServer>;

} // namespace WebListener
