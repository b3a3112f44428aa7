#pragma once
// The bot in its channel (KeptChannel) with its web page on 127.0.0.1:6181,
// signed-in client at hand.
#include "KeptChannel.h"
#include "WebClient.h"

struct WebBot
{
    static constexpr quint16 Port = 6181;
    explicit WebBot(const Files &files = {}, const QByteArray &web = "Listen=127.0.0.1:6181\r\n");
    ~WebBot();
    // The problem Start told; empty when the page runs.
    QString problem;
    QString token() const;
    KeptChannel channel;
    WebClient client{QStringLiteral("http://127.0.0.1:6181")};
};
