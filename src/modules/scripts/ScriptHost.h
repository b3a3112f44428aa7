#pragma once
// One script: its own engine, what it listens to, its command words, its
// timers and its store. A script that fails at load, or is stopped by the
// watchdog three times, is off until it is loaded again.
#include "modules/scripts/ScriptEvents.h"
#include "modules/scripts/ScriptStore.h"

#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QTimer;
class ScriptApi;
class Watchdog;

class ScriptHost : public QObject
{
public:
    // After this many stops by the watchdog a script is switched off.
    static constexpr int MaxStops = 3;

    // path: the .js file; its store lies beside it.
    ScriptHost(const QString &path, Watchdog &watchdog);
    ~ScriptHost() override;

    // Runs the file once; false (and told) when it could not be run.
    bool Load();
    QString Name() const { return name_; }
    bool IsOn() const { return offWhy_.isEmpty(); }
    QString OffWhy() const { return offWhy_; }

    bool Listens(Scripts::Event event) const { return IsOn() && !handlers_[int(event)].isEmpty(); }
    void Deliver(Scripts::Event event, const QJSValueList &args);

    struct Word
    {
        int level;
        QJSValue handler;
    };
    const QMap<QString, Word> &Words() const { return words_; }
    void RunWord(const QString &word, const QString &speaker, const QString &args, bool whispered);

    // The API's side.
    QJSEngine &Engine() { return engine_; }
    ScriptStore &Store() { return store_; }
    void Listen(const QString &event, const QJSValue &handler);
    void AddWord(const QString &word, int level, const QJSValue &handler);
    int StartTimer(double seconds, const QJSValue &fn, bool repeat);
    void StopTimer(int id);
    void ThrowError(const QString &message);

private:
    // A guarded call: timed by the watchdog, errors told. what names the
    // call in the message ("talk handler"), made only when one is told.
    using Naming = std::function<QString()>;
    void call(const QJSValue &fn, const QJSValueList &args, const Naming &what);
    void stopped(const QString &what);
    void tellError(const QJSValue &error);
    void switchOff(const QString &why);

    QString name_;
    Watchdog &watchdog_;
    QJSEngine engine_;
    ScriptApi *api_ = nullptr;
    QJSValue replyMaker_;
    ScriptStore store_;
    std::array<QList<QJSValue>, Scripts::EventCount> handlers_;
    QMap<QString, Word> words_; // lower-cased word
    QHash<int, QTimer *> timers_;
    int nextTimerId_ = 1;
    int stops_ = 0;
    QString offWhy_;
};
