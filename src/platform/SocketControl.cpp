#include "platform/SocketControl.h"

#include "platform/System.h"

#include <QTcpSocket>

SocketControl::SocketControl(QObject *parent)
    : QObject(parent)
{
}

SocketControl::~SocketControl()
{
    blockSignals(true); // nobody is told of a socket going away with the window
    dropSocket();
}

void SocketControl::Connect()
{
    dropSocket();
    const quint64 gen = ++generation_;
    socket_ = new QTcpSocket(this);
    socket_->setReadBufferSize(ReadBufferBytes);
    decoder_.Reset();
    setState(sckResolvingHost);
    attemptStart_ = platform::TickCount();

    // Queued, so that no event runs inside Connect itself (a host the socket
    // layer refuses at once still reports through Error, after we return),
    // and tagged with the attempt so that a closed socket stays silent.
    auto guard = [this, gen](auto fn) {
        return [this, gen, fn] { if (gen == generation_) (this->*fn)(); };
    };
    connect(socket_, &QTcpSocket::connected, this, guard(&SocketControl::onConnected), Qt::QueuedConnection);
    connect(socket_, &QTcpSocket::readyRead, this, guard(&SocketControl::onReadyRead), Qt::QueuedConnection);
    connect(socket_, &QTcpSocket::disconnected, this, guard(&SocketControl::onDisconnected), Qt::QueuedConnection);
    connect(socket_, &QTcpSocket::errorOccurred, this, guard(&SocketControl::onError), Qt::QueuedConnection);
    connect(socket_, &QTcpSocket::stateChanged, this, [this, gen](QAbstractSocket::SocketState s) {
        if (gen != generation_ || state_ == sckError || state_ == sckConnected)
            return;
        if (s == QAbstractSocket::ConnectingState)
            setState(sckConnecting);
    });
    socket_->connectToHost(RemoteHost, RemotePort);
}

void SocketControl::Close()
{
    dropSocket();
}

void SocketControl::dropSocket()
{
    ++generation_;
    setState(sckClosed);
    attemptStart_ = 0;
    if (!socket_)
        return;
    QTcpSocket *old = socket_;
    socket_ = nullptr;
    old->disconnect(this);
    old->abort();
    old->deleteLater();
}

void SocketControl::setState(int state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit StateChanged();
}

int SocketControl::State() const
{
    return state_;
}

qint64 SocketControl::AttemptAge() const
{
    if (state_ == sckClosed)
        return 0;
    return platform::TickCount() - attemptStart_;
}

void SocketControl::BackdateAttempt(qint64 ms)
{
    if (state_ != sckClosed)
        attemptStart_ -= ms;
}

void SocketControl::SendData(const QString &data)
{
    if (!socket_)
        return;
    socket_->write(data.toUtf8());
}

void SocketControl::Flush()
{
    if (socket_)
        socket_->flush();
}

qint64 SocketControl::BytesToWrite() const
{
    return socket_ ? socket_->bytesToWrite() : 0;
}

QString SocketControl::GetData()
{
    if (!socket_)
        return {};
    return decoder_.Feed(socket_->readAll());
}

void SocketControl::onConnected()
{
    // Chat is many small lines: each goes out at once, not held back to be
    // merged with the next.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    setState(sckConnected);
    emit Connected();
}

void SocketControl::onReadyRead()
{
    if (socket_ && socket_->bytesAvailable() > 0)
        emit DataArrival(qint32(qMin<qint64>(socket_->bytesAvailable(), INT32_MAX)));
}

void SocketControl::onDisconnected()
{
    if (state_ == sckError)
        return; // the error has been reported already
    setState(sckClosing);
    emit Closed();
}

void SocketControl::onError()
{
    if (!socket_)
        return;
    // A peer that closes normally shows up as RemoteHostClosedError too; that
    // is the Close event, not an error.
    if (socket_->error() == QAbstractSocket::RemoteHostClosedError && state_ == sckConnected)
        return;
    setState(sckError);
    QString description = socket_->errorString();
    if (description.isEmpty())
        description = QStringLiteral("Connection error");
    emit Error(int(socket_->error()), description);
}
