/*
 * Command-line entry point: parses the options, then either adds an account to the account file
 * and exits, or fills a GatewayConfig and runs the server until the event loop ends. Both modes
 * need the account file; without it, help is shown and the exit code is 1.
 */
#include "Accounts.h"
#include "GatewayServer.h"
#include "PasswordInput.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// The password is taken from --password first, then from --password-file, then from standard
// input; only the file reader sets an error.
int addAccount(const QString &file, const QString &name, const QCommandLineParser &parser)
{
    QString error;
    QByteArray password;
    if (parser.isSet("password"))
        password = parser.value("password").toUtf8();
    else if (parser.isSet("password-file"))
        password = PasswordInput::fromFile(parser.value("password-file"), &error);
    else
        password = PasswordInput::fromStdin();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "chatgateway: %s\n", qPrintable(error));
        return 1;
    }
    // A temporary Accounts object on the file does the add, and its own error text is what gets
    // reported.
    if (!Accounts(file).add(name, password, &error)) {
        std::fprintf(stderr, "chatgateway: cannot add account: %s\n", qPrintable(error));
        return 1;
    }
    std::fprintf(stderr, "chatgateway: account %s saved in %s\n", qPrintable(name), qPrintable(file));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("chatgateway"));
    // Each log line gets a timestamp in front of the message.
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss} %{message}"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A small line-mode chat gateway."));
    parser.addHelpOption();
    parser.addOptions({
        {"address", "Address to listen on.", "address", "127.0.0.1"},
        {"port", "TCP port to listen on.", "port", "6112"},
        {"accounts", "Account file (name:salt:hash lines).", "file"},
        {"channel", "Channel every logon enters.", "name", "Chat"},
        {"admin", "Account with server administrator rights (repeatable).", "name"},
        {"operator", "Account that operates every channel it enters, shown with 0008; unlike the first"
                     " member of a channel it may ban (repeatable).", "name"},
        {"add-account", "Add the account (or set its password) and exit.", "name"},
        {"password", "Password for --add-account (shows in the process list: prefer --password-file"
                     " or standard input, which is read when neither is given).", "password"},
        {"password-file", "File whose first line is the password for --add-account.", "file"},
        {"no-flood-rule", "Let clients send as fast as they like (no message quota)."},
        {"login-failed", "Reply to a wrong account or password.", "text", "Login failed."},
    });
    // process ends the program by itself on --help or on an unknown option.
    parser.process(app);

    const QString accounts = parser.value("accounts");
    if (accounts.isEmpty())
        parser.showHelp(1);
    if (parser.isSet("add-account"))
        return addAccount(accounts, parser.value("add-account"), parser);

    GatewayConfig config;
    bool portOk = false;
    // toUShort fails on anything outside 0 to 65535, so portOk also catches out-of-range ports; 0
    // passes and leaves the choice of port to the system.
    config.port = parser.value("port").toUShort(&portOk);
    if (!config.address.setAddress(parser.value("address")) || !portOk) {
        std::fprintf(stderr, "chatgateway: bad address or port\n");
        return 1;
    }
    config.accountsFile = accounts;
    // The channel name is trimmed, so a name made only of spaces is refused below.
    config.defaultChannel = parser.value("channel").trimmed();
    if (config.defaultChannel.isEmpty()) {
        std::fprintf(stderr, "chatgateway: the channel name is empty\n");
        return 1;
    }
    config.admins = parser.values("admin");
    config.operators = parser.values("operator");
    config.floodRule = !parser.isSet("no-flood-rule");
    // Without the option, the default value gives "Login failed.".
    config.loginFailedText = parser.value("login-failed");

    GatewayServer server(config);
    if (!server.listen()) {
        std::fprintf(stderr, "chatgateway: cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    // server.port() reports the port actually bound rather than the one asked for, which matters
    // when 0 was given.
    qInfo().noquote() << QStringLiteral("listening on %1 port %2").arg(config.address.toString()).arg(server.port());
    return app.exec();
}
