/*
 * Keeps the running command's speaker and whisper flag in two file-level variables; each Scope
 * saves the outer values when built and puts them back when destroyed, so a nested command leaves
 * the outer context as it found it.
 */
#include "modules/conversation/ReplyContext.h"

namespace ReplyContext {

namespace {
QString speaker;
bool whispered = false;
} // namespace

Scope::Scope(const QString &name, bool byWhisper) : outerSpeaker_(speaker), outerWhispered_(whispered)
{
    speaker = name;
    whispered = byWhisper;
}

Scope::~Scope()
{
    speaker = outerSpeaker_;
    whispered = outerWhispered_;
}

QString Speaker()
{
    return speaker;
}

bool Whispered()
{
    return whispered;
}

} // namespace ReplyContext
