#pragma once
// The bot's one TCP client connection, with the members and events the modules
// rely on: State 0 closed and 7 connected, Close from our side raising no event.
// Text goes out as UTF-8; what comes in is decoded a whole line at a time
// (platform/LineDecoder.h), UTF-8 or Windows-1252 as each line reads.
#include "platform/LineDecoder.h"

#include <QObject>
#include <QString>

class QTcpSocket;

class SocketControl : public QObject
{
    Q_OBJECT
public:
    enum StateCode {
        sckClosed = 0,
        sckResolvingHost = 4,
        sckConnecting = 6,
        sckConnected = 7,
        sckClosing = 8,
        sckError = 9,
    };

    explicit SocketControl(QObject *parent = nullptr);
    ~SocketControl() override;

    QString RemoteHost;
    quint16 RemotePort = 0;
    int Protocol = 0; // 0: TCP, the only one used

    // Starts an attempt on a closed socket and returns at once; the outcome
    // arrives later as the Connect or the Error event.
    void Connect();
    // Closes at once without raising any event; harmless when already closed.
    void Close();
    int State() const;
    // Milliseconds since the current attempt started (0 when closed).
    qint64 AttemptAge() const;
    // Tests only: makes the current attempt look ms older than it is.
    void BackdateAttempt(qint64 ms);

    // Bytes the socket takes in from the system before we read them; past
    // this it leaves them with the system, which slows the sender down.
    static constexpr qint64 ReadBufferBytes = 64 * 1024;

    void SendData(const QString &data);
    // Hands what SendData queued to the system now, without waiting.
    void Flush();
    // Bytes queued by SendData that the system has not taken yet.
    qint64 BytesToWrite() const;
    // Every line received and not yet taken, as text; the start of a line
    // whose end has not arrived stays back until it has.
    QString GetData();

signals:
    void Connected();                             // the Connect event
    void DataArrival(qint32 bytesTotal);
    void Closed();                                // the Close event: only when the peer closes
    void Error(int number, const QString &description);
    // The state code changed, from our side or the peer's.
    void StateChanged();

private:
    void setState(int state);
    void dropSocket();
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onError();

    QTcpSocket *socket_ = nullptr;
    int state_ = sckClosed;
    quint64 generation_ = 0; // events of an abandoned socket are dropped
    qint64 attemptStart_ = 0;
    platform::LineDecoder decoder_;
};
