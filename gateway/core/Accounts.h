#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The account file: one "name:salthex:sha256hex(salt + password)" per line.
// Passwords are never stored or kept in memory in the clear. The file is read
// again on every check, so accounts added while the gateway runs work at once.
class Accounts
{
public:
    explicit Accounts(QString path) : m_path(std::move(path)) {}

    // The account's name as stored (its own letter case), or an empty string
    // when the name is unknown or the password is wrong.
    QString verify(const QString &name, const QByteArray &password) const;

    // Adds the account or replaces its password. False with a reason on error.
    bool add(const QString &name, const QByteArray &password, QString *error) const;

    static bool isValidName(const QString &name);
    static QString key(const QString &name) { return name.toCaseFolded(); }

private:
    struct Entry {
        QString name;
        QByteArray salt;
        QByteArray hash;
    };
    QHash<QString, Entry> load(QString *error = nullptr) const;

    QString m_path;
};
