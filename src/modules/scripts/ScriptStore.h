#pragma once
// What a script keeps across restarts: one JSON object, in
// scripts/NAME.store.json beside the script. Written whole through a
// temporary file, readable by its owner only, at most once a second and
// at the end.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTimer>

class ScriptStore
{
public:
    // At most this many bytes of JSON per script.
    static constexpr qsizetype MaxBytes = 1024 * 1024;

    explicit ScriptStore(QString path);
    ~ScriptStore();
    ScriptStore(const ScriptStore &) = delete;
    ScriptStore &operator=(const ScriptStore &) = delete;

    QJsonValue Get(const QString &key) const;
    // False when the store would grow past MaxBytes: nothing changes then.
    bool Set(const QString &key, const QJsonValue &value);
    void Remove(const QString &key);
    // Writes now if anything changed since the last write.
    void Save();

private:
    void changed();

    QString path_;
    QJsonObject values_;
    bool dirty_ = false;
    QTimer saveTimer_;
};
