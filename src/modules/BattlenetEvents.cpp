#include "modules/Battlenet.h"

namespace Battlenet {

void OnUser(const QString &, const QString &, const QString &) {}
void OnJoin(const QString &, const QString &, const QString &) {}
void OnLeave(const QString &, const QString &) {}
void OnWhisperFrom(const QString &, const QString &, const QString &) {}
void OnTalk(const QString &, const QString &, const QString &) {}
void OnBroadcast(const QString &) {}
void OnChannel(const QString &) {}
void OnUserUpdate(const QString &, const QString &) {}
void OnWhisperTo(const QString &, const QString &, const QString &) {}
void OnInfo(const QString &) {}
void OnError(const QString &) {}
void OnEmote(const QString &, const QString &, const QString &) {}
void OnName(const QString &) {}

} // namespace Battlenet
