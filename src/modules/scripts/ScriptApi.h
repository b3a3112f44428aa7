#pragma once
// The one global object a script sees, "bot": everything a script can do
// goes through it, and it reaches nothing but the chat and its own store.
#include <QJSValue>
#include <QObject>
#include <QString>

class ScriptHost;

class ScriptStoreApi : public QObject
{
    Q_OBJECT
public:
    explicit ScriptStoreApi(ScriptHost &host);

    Q_INVOKABLE QJSValue get(const QString &key) const;
    Q_INVOKABLE void set(const QString &key, const QJSValue &value);
    Q_INVOKABLE void remove(const QString &key);

private:
    ScriptHost &host_;
};

class ScriptApi : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(QString channel READ channel)
    Q_PROPERTY(QObject *store READ store CONSTANT)
public:
    explicit ScriptApi(ScriptHost &host);

    QString name() const;
    QString channel() const;
    QObject *store() const { return store_; }

    Q_INVOKABLE void on(const QString &event, const QJSValue &handler);
    Q_INVOKABLE void command(const QString &word, int level, const QJSValue &handler);
    Q_INVOKABLE void say(const QString &text);
    Q_INVOKABLE void emote(const QString &text);
    Q_INVOKABLE void whisper(const QString &name, const QString &text);
    Q_INVOKABLE bool kick(const QString &name, const QString &reason = QString());
    Q_INVOKABLE bool ban(const QString &name, const QString &reason = QString());
    Q_INVOKABLE int every(double seconds, const QJSValue &fn);
    Q_INVOKABLE int after(double seconds, const QJSValue &fn);
    Q_INVOKABLE void cancel(int id);
    Q_INVOKABLE QJSValue users() const;
    Q_INVOKABLE int level(const QString &name) const;
    Q_INVOKABLE QJSValue seen(const QString &name) const;
    Q_INVOKABLE void log(const QString &text);

private:
    ScriptHost &host_;
    ScriptStoreApi *store_;
};

// Where a command's reply goes: the speaker's channel, or back by whisper.
// Reached only through the reply function a command handler is given.
class ReplySender : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void send(const QString &speaker, bool whispered, const QString &text);
};
