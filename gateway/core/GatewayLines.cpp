/*
 * Builds the numbered protocol lines sent to clients. Plain lines are a code, a keyword and fields
 * joined by spaces; quoted lines end with the text between double quotes, its bytes passed on
 * untouched. Lines that carry a name follow it with its flags as four hex digits.
 */
#include "GatewayLines.h"

namespace GatewayLines {

namespace {

const QString Product = QStringLiteral("[CHAT]");

QByteArray line(const QString &text)
{
    return text.toUtf8() + "\r\n";
}

QByteArray quoted(int code, const char *keyword, const QString &head, const QByteArray &text)
{
    QByteArray out = QByteArray::number(code) + ' ' + keyword + ' ';
    if (!head.isEmpty())
        out += head.toUtf8() + ' ';
    // Example: quoted(1019, "ERROR", empty head, "hi") gives 1019 ERROR "hi" followed by CR LF; an
    // empty head adds no second space.
    return out + '"' + text + "\"\r\n";
}

QString nameAndFlags(const QString &name, int flags)
{
    return name + u' ' + flagsText(flags);
}

} // namespace

QString flagsText(int flags)
{
    // The flags are written in lowercase hex, zero-padded to four digits: 0x0A gives 000a and 0x10
    // gives 0010.
    return QStringLiteral("%1").arg(flags, 4, 16, QLatin1Char('0'));
}

QByteArray user(const QString &name, int flags)
{
    return line(QStringLiteral("1001 USER ") + nameAndFlags(name, flags) + u' ' + Product);
}

QByteArray join(const QString &name, int flags)
{
    return line(QStringLiteral("1002 JOIN ") + nameAndFlags(name, flags) + u' ' + Product);
}

QByteArray leave(const QString &name, int flags)
{
    // LEAVE carries no product tag, unlike USER and JOIN.
    return line(QStringLiteral("1003 LEAVE ") + nameAndFlags(name, flags));
}

QByteArray whisperFrom(const QString &from, int flags, const QByteArray &text)
{
    return quoted(1004, "WHISPER", nameAndFlags(from, flags), text);
}

QByteArray talk(const QString &name, int flags, const QByteArray &text)
{
    return quoted(1005, "TALK", nameAndFlags(name, flags), text);
}

QByteArray broadcast(const QByteArray &text)
{
    return quoted(1006, "BROADCAST", QString(), text);
}

QByteArray channel(const QString &name)
{
    return quoted(1007, "CHANNEL", QString(), name.toUtf8());
}

QByteArray flagsUpdate(const QString &name, int flags)
{
    // 1009 uses the keyword USER like 1001 but carries no product tag.
    return line(QStringLiteral("1009 USER ") + nameAndFlags(name, flags));
}

QByteArray whisperTo(const QString &to, int flags, const QByteArray &text)
{
    // Same shape as 1004, but the name given is the recipient's.
    return quoted(1010, "WHISPER", nameAndFlags(to, flags), text);
}

QByteArray info(const QByteArray &text)
{
    return quoted(1018, "INFO", QString(), text);
}

QByteArray error(const QString &text)
{
    return quoted(1019, "ERROR", QString(), text.toUtf8());
}

QByteArray emote(const QString &name, int flags, const QByteArray &text)
{
    return quoted(1023, "EMOTE", nameAndFlags(name, flags), text);
}

QByteArray name(const QString &name)
{
    return line(QStringLiteral("2010 NAME ") + name);
}

} // namespace GatewayLines
