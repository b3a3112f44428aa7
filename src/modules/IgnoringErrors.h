#pragma once
// Runs one statement of code that handles outside data: a statement that
// fails is skipped, and the caller goes on with the next one.
#include <exception>

namespace Battlenet {

template <typename Statement>
void IgnoringErrors(Statement statement)
{
    try {
        statement();
    } catch (const std::exception &) {
    }
}

} // namespace Battlenet
