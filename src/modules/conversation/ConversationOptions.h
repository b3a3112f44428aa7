#pragma once
// The Config.ini keys of greetings, whispered commands and the idle line,
// read at every logon so an edited file counts from the next connection.
#include <QString>

namespace ConversationOptions {

// The emote the bot has always sent to keep its account from idling.
inline const QString DefaultIdleMessage = QStringLiteral("/me +*+ VaNTaRiS`CHaT v1.00 +*+ By: QoRRiN +*+");
inline constexpr int DefaultIdleSeconds = 120;
// A line more often would spend the server's flood quota on idling.
inline constexpr int LeastIdleSeconds = 30;

struct Options
{
    QString greetMessage;          // [Greet] Message; empty: no greetings
    bool greetWhisper = false;     // [Greet] Whisper=1
    bool whisperCommands = false;  // [Options] WhisperCommands=1
    QString idleMessage = DefaultIdleMessage; // [Options] IdleMessage; missing or empty: the emote
    int idleSeconds = DefaultIdleSeconds;    // [Options] IdleSeconds; 0: no idle line
};

void Read();
const Options &Current();
void Reset();

} // namespace ConversationOptions
