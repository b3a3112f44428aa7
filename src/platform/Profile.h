#pragma once
// Profiles: several bots from one copy of the program, each with its own
// files in profiles/NAME/ of the data folder, and one running bot per folder.
#include <QString>
#include <memory>

class QLockFile;

namespace platform {

// Letters, digits, '-' and '_', at least one: a name that stays one folder.
bool IsValidProfileName(const QString &name);

// The profile of this run; empty for the default one.
QString ProfileName();
void SetProfileName(const QString &name);

// The caption as shown: " [NAME]" after the program's name (and its version),
// or at the end when the caption does not hold the name.
QString CaptionWithProfile(const QString &caption, const QString &profile);

// Holds the lock of the data folder for as long as the program runs, so a
// second bot never works on the same files. A lock left by a program that no
// longer runs is taken over. Null, with the reason in problem, when another
// running program holds it; null without a problem where no lock can be made.
std::unique_ptr<QLockFile> LockDataFolder(const QString &dir, QString &problem);

} // namespace platform
