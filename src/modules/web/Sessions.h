#pragma once
// Who is signed in to the page: sessions by their random cookie value, each
// ending after its hours or on sign-out, and the lock-out of an address that
// guesses the token.
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <functional>

class Sessions
{
public:
    // Milliseconds from any fixed start; tests pass one they can move.
    using Clock = std::function<qint64()>;

    static constexpr int MaxWrongTokens = 5;
    static constexpr qint64 WrongTokenWindowMs = 60000;
    static constexpr qint64 LockOutMs = 60000;
    // Each sign-in makes one; old ones go first beyond this.
    static constexpr int MaxSessions = 200;

    enum class SignIn { Accepted, Refused, LockedOut };

    Sessions(QString token, qint64 lifetimeMs, Clock clock = {});

    // A new session's id in id when the token is right.
    SignIn TrySignIn(const QHostAddress &from, const QString &guess, QString &id);
    bool IsValid(const QString &id);
    void SignOut(const QString &id);
    qint64 LifetimeMs() const { return lifetimeMs_; }

private:
    bool lockedOut(const QString &address, qint64 now);
    void forgetOld(qint64 now);

    QString token_;
    qint64 lifetimeMs_;
    Clock clock_;
    QHash<QString, qint64> ends_;                 // session id -> end
    QHash<QString, QList<qint64>> wrongTokens_;   // address -> times of recent wrong tokens
    QHash<QString, qint64> lockedUntil_;          // address -> end of lock-out
};
