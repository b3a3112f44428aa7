#pragma once
// Greets each user who joins the channel with [Greet] Message.
#include <QString>

namespace Greetings {

// A user joined (not listed on entry). bannedOnEntry: the keeper is sending
// the user away, so a welcome would be a mockery.
void OnJoin(const QString &name, bool bannedOnEntry);

// The message with %user, %channel, %bot and %% replaced, in one pass (a name
// holding "%bot" stays as it is), cut at its first CR or LF.
QString Expand(const QString &message, const QString &user, const QString &channel, const QString &bot);

// Forgets whom it greeted lately.
void Reset();

} // namespace Greetings
