/*
 * Signs viewers in to the page. TrySignIn compares a guessed token for each address, locks an
 * address out for a minute after five wrong guesses within a minute, and on a right guess issues a
 * random id with an end time. IsValid and SignOut look ids up in that same table. Times come from
 * the injected clock or from a monotonic timer, and each sign-in attempt first forgets expired
 * entries.
 */
#include "modules/web/Sessions.h"

#include "modules/web/WebToken.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>

namespace {
qint64 steadyMs()
{
    // The timer starts on the first call, so times count from then; unlike wall time, it never
    // jumps backwards.
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

QString newId()
{
    // 128 bits from the system generator, encoded as 32 hex characters.
    quint32 bits[4];
    QRandomGenerator::system()->fillRange(bits);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bits), sizeof bits).toHex());
}
} // namespace

// An empty clock falls back to steadyMs.
Sessions::Sessions(QString token, qint64 lifetimeMs, Clock clock)
    : token_(std::move(token)), lifetimeMs_(lifetimeMs), clock_(clock ? std::move(clock) : Clock(steadyMs))
{
}

Sessions::SignIn Sessions::TrySignIn(const QHostAddress &from, const QString &guess, QString &id)
{
    const qint64 now = clock_();
    forgetOld(now);
    // An IPv4 peer may come as a mapped IPv6 address on a dual-stack socket.
    bool v4 = false;
    const quint32 ipv4 = from.toIPv4Address(&v4);
    // Reduced this way, a peer seen as ::ffff:a.b.c.d and the same peer seen as a.b.c.d share one
    // entry for counting and lock-out.
    const QString address = v4 ? QHostAddress(ipv4).toString() : from.toString();
    if (lockedOut(address, now))
        return SignIn::LockedOut;
    if (!WebToken::Matches(token_, guess)) {
        // forgetOld has already dropped guesses a minute old or older, so the fifth wrong guess
        // within 60 s locks the address until now + 60000 and starts its count again from zero.
        QList<qint64> &times = wrongTokens_[address];
        times.append(now);
        if (times.size() >= MaxWrongTokens) {
            lockedUntil_.insert(address, now + LockOutMs);
            wrongTokens_.remove(address);
        }
        return SignIn::Refused;
    }
    // At 200 sessions, the one that ends soonest is dropped to make room for the new one.
    if (ends_.size() >= MaxSessions) {
        const auto soonest = std::min_element(ends_.begin(), ends_.end());
        ends_.erase(soonest);
    }
    id = newId();
    ends_.insert(id, now + lifetimeMs_);
    return SignIn::Accepted;
}

bool Sessions::IsValid(const QString &id)
{
    const auto found = ends_.constFind(id);
    if (id.isEmpty() || found == ends_.constEnd())
        return false;
    // An expired id is removed when it is looked up, since forgetOld runs only on sign-in
    // attempts.
    if (clock_() < *found)
        return true;
    ends_.remove(id);
    return false;
}

void Sessions::SignOut(const QString &id)
{
    ends_.remove(id);
}

bool Sessions::lockedOut(const QString &address, qint64 now)
{
    const auto found = lockedUntil_.constFind(address);
    return found != lockedUntil_.constEnd() && now < *found;
}

// Keeps the tables as small as the last minute's traffic.
void Sessions::forgetOld(qint64 now)
{
    for (auto it = wrongTokens_.begin(); it != wrongTokens_.end();) {
        // A guess exactly WrongTokenWindowMs old no longer counts.
        it->removeIf([now](qint64 at) { return now - at >= WrongTokenWindowMs; });
        it = it->isEmpty() ? wrongTokens_.erase(it) : std::next(it);
    }
    lockedUntil_.removeIf([now](const auto &entry) { return now >= entry.value(); });
    ends_.removeIf([now](const auto &entry) { return now >= entry.value(); });
}
