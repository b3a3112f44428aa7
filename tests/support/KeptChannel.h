#pragma once
// The bot logged on as bot1 in Clan Home with a scripted gateway, for tests
// of keeping a channel: Users.txt lists alice, the prefix is "!", and each
// test gives its own lists and Config.ini sections. Server lines are handed
// to the bot directly, so they are handled before the call returns.
#include "BotFixture.h"
#include "ScriptedGateway.h"

#include <QMap>
#include <QStringList>

using Files = QMap<QString, QByteArray>;

// Lines leave at once unless the test sets a pace.
struct KeptChannel
{
    // A null QByteArray in files: that file is missing.
    explicit KeptChannel(const Files &files = {}, const QByteArray &sections = {},
                         const QByteArray &options = "PaceUnits=0\r\n");

    // Connected, logged on and in Clan Home; an operator there when asked.
    bool enter(bool asOperator);
    static void receive(const QStringList &lines);
    // Everything on the wire since entering: a last line of our own marks
    // the end, so a line that was never sent cannot pass for a late one.
    QByteArray sent();
    QString log() const;

    BotFixture f;
    ScriptedGateway gateway;
};

// Server lines: a talk line and a join, with plain flags.
QString TalkLine(const QString &name, const QString &text);
QString JoinLine(const QString &name);
