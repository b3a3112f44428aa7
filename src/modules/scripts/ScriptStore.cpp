/*
 * Keeps one script's JSON object in memory, read from its file at construction; every change marks
 * it dirty and starts a one-second single-shot timer whose timeout calls Save, and the destructor
 * saves once more.
 */
#include "modules/scripts/ScriptStore.h"

#include "modules/Battlenet2.h"
#include "platform/Colors.h"
#include "platform/PlainFile.h"

#include <QJsonDocument>
#include <QSaveFile>

namespace {

constexpr int SaveAfterMs = 1000;

void TellFailure(const QString &path, const QString &why)
{
    Battlenet2::WriteChat(QStringLiteral("Could not save %1: %2\r\n").arg(path, why), platform::Red);
}

} // namespace

ScriptStore::ScriptStore(QString path) : path_(std::move(path))
{
    QString error;
    const std::optional<QByteArray> bytes = platform::ReadPlainFile(path_, error);
    // A missing file or invalid JSON leaves the store empty.
    if (bytes)
        values_ = QJsonDocument::fromJson(*bytes).object();
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(SaveAfterMs);
    QObject::connect(&saveTimer_, &QTimer::timeout, [this] { Save(); });
}

ScriptStore::~ScriptStore()
{
    Save();
}

QJsonValue ScriptStore::Get(const QString &key) const
{
    return values_.value(key);
}

bool ScriptStore::Set(const QString &key, const QJsonValue &value)
{
    // The size is checked on a copy holding the new value, so a refused Set leaves values_ as it
    // was; replacing a key counts only its new value.
    QJsonObject next = values_;
    next.insert(key, value);
    if (QJsonDocument(next).toJson(QJsonDocument::Compact).size() > MaxBytes)
        return false;
    values_ = std::move(next);
    changed();
    return true;
}

void ScriptStore::Remove(const QString &key)
{
    // Removing a missing key writes nothing.
    if (!values_.contains(key))
        return;
    values_.remove(key);
    changed();
}

// The first change of a quiet second starts the timer; the ones after it
// ride along with that write.
void ScriptStore::changed()
{
    dirty_ = true;
    if (!saveTimer_.isActive())
        saveTimer_.start();
}

void ScriptStore::Save()
{
    saveTimer_.stop();
    if (!dirty_)
        return;
    // Cleared before writing: a failed write is not tried again until the next change.
    dirty_ = false;
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        TellFailure(path_, file.errorString());
        return;
    }
    file.write(QJsonDocument(values_).toJson(QJsonDocument::Indented));
    if (!file.commit())
        TellFailure(path_, file.errorString());
}
