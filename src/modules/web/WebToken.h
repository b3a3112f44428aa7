#pragma once
// The page's sign-in token: WebToken.txt beside Config.ini, readable by its
// owner only, made on first start with 128 random bits from the system's
// generator. The token never goes into a log.
#include <QString>

namespace WebToken {

inline constexpr const char *FileName = "WebToken.txt";

// The token, made if the file is missing or empty. Empty, with the reason in
// problem, when it can be neither read nor written.
QString LoadOrCreate(QString &problem);

// Compares without stopping at the first difference, so the time an answer
// takes tells nothing of how much of a guess was right.
bool Matches(const QString &token, const QString &guess);

} // namespace WebToken
