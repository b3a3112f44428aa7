// A line-mode terminal client for the chat gateway: what the server sends is
// printed as it comes, every line typed is sent with CR LF.
#include "PasswordInput.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTcpSocket>

#include <cstdio>
#include <unistd.h>

namespace {

class TerminalClient : public QObject
{
public:
    TerminalClient(QByteArray user, QByteArray pass) : m_user(std::move(user)), m_pass(std::move(pass))
    {
        connect(&m_socket, &QTcpSocket::connected, this, &TerminalClient::logOn);
        connect(&m_socket, &QTcpSocket::readyRead, this, &TerminalClient::printIncoming);
        connect(&m_socket, &QTcpSocket::disconnected, this, [] {
            std::fputs("\n[connection closed]\n", stderr);
            QCoreApplication::exit(0);
        });
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
            if (e == QAbstractSocket::RemoteHostClosedError)
                return;
            std::fprintf(stderr, "[%s]\n", qPrintable(m_socket.errorString()));
            QCoreApplication::exit(1);
        });
        connect(&m_stdin, &QSocketNotifier::activated, this, &TerminalClient::readTyped);
        m_stdin.setEnabled(false); // nothing to send to until connected
    }

    void start(const QString &host, quint16 port) { m_socket.connectToHost(host, port); }

private:
    void logOn()
    {
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1); // typed lines go out at once
        // Given account and password go out with the first byte in one write,
        // as a bot does it; the user answers whatever prompt is left.
        QByteArray hello("\x03\x04");
        if (!m_user.isEmpty())
            hello += m_user + "\r\n";
        if (!m_user.isEmpty() && !m_pass.isEmpty())
            hello += m_pass + "\r\n";
        m_socket.write(hello);
        m_stdin.setEnabled(true);
    }

    void printIncoming()
    {
        const QByteArray data = m_socket.readAll();
        std::fwrite(data.constData(), 1, size_t(data.size()), stdout);
        std::fflush(stdout);
    }

    void readTyped()
    {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) { // end of input: leave once everything is sent
            m_stdin.setEnabled(false);
            m_socket.disconnectFromHost();
            return;
        }
        m_typed.append(buffer, n);
        qsizetype end;
        while ((end = m_typed.indexOf('\n')) >= 0) {
            QByteArray line = m_typed.left(end);
            m_typed.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            m_socket.write(line + "\r\n");
        }
    }

    QTcpSocket m_socket;
    QSocketNotifier m_stdin{STDIN_FILENO, QSocketNotifier::Read};
    QByteArray m_typed;
    QByteArray m_user;
    QByteArray m_pass;
};

// Without a password given, a terminal asks for it; from a pipe, the first
// line read answers the server's prompt instead.
QByteArray passwordFor(const QCommandLineParser &parser, QString *error)
{
    if (parser.isSet("pass"))
        return parser.value("pass").toUtf8();
    if (parser.isSet("pass-file"))
        return PasswordInput::fromFile(parser.value("pass-file"), error);
    if (parser.isSet("user") && isatty(STDIN_FILENO))
        return PasswordInput::fromStdin();
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("chatclient"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Line-mode client for the chat gateway."));
    parser.addHelpOption();
    parser.addOptions({
        {"host", "Server address.", "host", "127.0.0.1"},
        {"port", "Server port.", "port", "6112"},
        {"user", "Account name; logs on at once with the password of --pass-file, or one asked for"
                 " when the input is a terminal.", "name"},
        {"pass-file", "File whose first line is the password.", "file"},
        {"pass", "Password (shows in the process list: prefer --pass-file).", "password"},
    });
    parser.process(app);

    bool ok = false;
    const quint16 port = parser.value("port").toUShort(&ok);
    if (!ok) {
        std::fputs("chatclient: bad port\n", stderr);
        return 1;
    }
    QString error;
    const QByteArray password = passwordFor(parser, &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "chatclient: %s\n", qPrintable(error));
        return 1;
    }
    TerminalClient client(parser.value("user").toUtf8(), password);
    client.start(parser.value("host"), port);
    return app.exec();
}
