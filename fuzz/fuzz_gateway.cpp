// Random bytes as two clients of the local gateway would send them: cut into
// reads, framed into lines, through the logon dialogue and then as chat lines
// and commands in a shared room. The sessions run over sockets that live in
// memory, so no network is needed.
#include "Accounts.h"
#include "ChatCommands.h"
#include "ChatRoom.h"
#include "ClientSession.h"
#include "GatewayServer.h"

#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// A connected socket whose incoming bytes are set by hand and whose output
// is counted and dropped.
class MemorySocket : public QTcpSocket
{
public:
    MemorySocket()
    {
        setOpenMode(QIODevice::ReadWrite | QIODevice::Unbuffered);
        setSocketState(QAbstractSocket::ConnectedState);
    }
    ~MemorySocket() override { setSocketState(QAbstractSocket::UnconnectedState); }

    void receive(QByteArrayView bytes)
    {
        incoming_ = bytes.toByteArray();
        emit readyRead();
    }
    void hangUp()
    {
        if (state() == QAbstractSocket::UnconnectedState)
            return;
        setSocketState(QAbstractSocket::UnconnectedState);
        emit disconnected();
    }

    qint64 bytesAvailable() const override { return incoming_.size(); }
    qint64 bytesToWrite() const override { return 0; }
    void disconnectFromHost() override { closing_ = true; }
    bool closing() const { return closing_; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, incoming_.size());
        memcpy(data, incoming_.constData(), size_t(n));
        incoming_.remove(0, n);
        return n;
    }
    qint64 writeData(const char *, qint64 size) override { return size; }

private:
    QByteArray incoming_;
    bool closing_ = false;
};

const Accounts &fuzzAccounts()
{
    static QTemporaryDir *dir = new QTemporaryDir;
    static Accounts *accounts = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("gateway.info=false"));
        auto *made = new Accounts(dir->filePath(QStringLiteral("accounts.txt")));
        QString error;
        for (const char *name : {"alice", "bob", "root"}) {
            QByteArray password(name);
            std::reverse(password.begin(), password.end());
            made->add(QString::fromLatin1(name), password, &error);
        }
        return made;
    }();
    return *accounts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Accounts &accounts = fuzzAccounts();
    // A fresh room for every input, so that bans and channels of one run do
    // not pile up across the next ones.
    ChatRoom room(QStringLiteral("Chat"), {QStringLiteral("root")});
    ChatCommands commands(room);
    // The flood rule reads the clock; without it a finding replays the same way.
    GatewayConfig config;
    config.floodRule = false;
    MemorySocket *sockets[2] = {new MemorySocket, new MemorySocket};
    std::unique_ptr<ClientSession> sessions[2];
    for (int i = 0; i < 2; ++i)
        sessions[i] = std::make_unique<ClientSession>(sockets[i], i + 1, accounts, room, commands, config);

    // Each read: a byte naming the client (low bit) and the read's length
    // (the rest), then the read itself.
    size_t at = 0;
    while (at < size) {
        MemorySocket &socket = *sockets[data[at] & 1];
        const size_t length = std::min<size_t>((data[at] >> 1) + 1, size - at - 1);
        ++at;
        if (!socket.closing())
            socket.receive(QByteArrayView(data + at, qsizetype(length)));
        at += length;
    }
    for (MemorySocket *socket : sockets)
        socket->hangUp();
    return 0;
}
