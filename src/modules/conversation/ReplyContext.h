#pragma once
// Who the running command answers: the speaker, in the channel, or by
// whisper when the command came by whisper. Commands run inside each other
// (a pause lets the next line's command run), so contexts nest.
#include <QString>

namespace ReplyContext {

class Scope
{
public:
    Scope(const QString &speaker, bool whispered);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    QString outerSpeaker_;
    bool outerWhispered_;
};

// The name of whoever gave the running command; empty outside a command.
QString Speaker();
// Whether the running command came by whisper, so its answers go back so.
bool Whispered();

} // namespace ReplyContext
