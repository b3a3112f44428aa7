#include "Accounts.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

constexpr int SaltBytes = 16;

QByteArray saltedHash(const QByteArray &salt, const QByteArray &password)
{
    return QCryptographicHash::hash(salt + password, QCryptographicHash::Sha256);
}

QByteArray randomSalt()
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    return salt;
}

// Takes the same time whatever the position of the first difference.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

bool Accounts::isValidName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.\\-\\[\\]]{1,15}$"));
    return pattern.match(name).hasMatch();
}

QHash<QString, Accounts::Entry> Accounts::load(QString *error) const
{
    QHash<QString, Entry> entries;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error && file.exists())
            *error = file.errorString();
        return entries;
    }
    while (!file.atEnd()) {
        const QList<QByteArray> parts = file.readLine().trimmed().split(':');
        if (parts.size() != 3)
            continue; // blank or damaged line: that account just cannot log on
        const QString name = QString::fromUtf8(parts[0]);
        Entry entry{name, QByteArray::fromHex(parts[1]), QByteArray::fromHex(parts[2])};
        if (isValidName(name) && !entry.salt.isEmpty() && entry.hash.size() == 32)
            entries.insert(key(name), entry);
    }
    return entries;
}

QString Accounts::verify(const QString &name, const QByteArray &password) const
{
    const QHash<QString, Entry> entries = load();
    const auto it = entries.constFind(key(name));
    // Unknown names cost a hash as well, so timing does not tell which exist.
    const Entry entry = it != entries.cend() ? *it : Entry{QString(), QByteArray(SaltBytes, 'x'), QByteArray()};
    const bool good = sameBytes(saltedHash(entry.salt, password), entry.hash);
    return good && it != entries.cend() ? entry.name : QString();
}

bool Accounts::add(const QString &name, const QByteArray &password, QString *error) const
{
    if (!isValidName(name)) {
        *error = QStringLiteral("an account name is 1 to 15 letters, digits or _ . - [ ]");
        return false;
    }
    if (password.isEmpty()) {
        *error = QStringLiteral("the password is empty");
        return false;
    }
    QString loadError;
    QHash<QString, Entry> entries = load(&loadError);
    if (!loadError.isEmpty()) {
        *error = loadError;
        return false;
    }
    const QByteArray salt = randomSalt();
    entries.insert(key(name), Entry{name, salt, saltedHash(salt, password)});

    // Only hashes are in it, but nobody else needs to read them: a new file is
    // created owner-only, and the save gives the file it writes the same mode
    // before a byte goes in.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile(m_path).open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly)) {
        *error = file.errorString();
        return false;
    }
    QStringList keys = entries.keys();
    keys.sort();
    for (const QString &k : keys) {
        const Entry &e = entries[k];
        file.write(e.name.toUtf8() + ':' + e.salt.toHex() + ':' + e.hash.toHex() + '\n');
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
