/*
 * Keeps a pointer to the most recently constructed BotWindow, which modules reach through
 * platform::MainWindow; that call throws when no window exists.
 */
#include "platform/BotWindow.h"

#include <stdexcept>

namespace {
BotWindow *current = nullptr;
}

BotWindow::BotWindow()
{
    current = this;
}

BotWindow::~BotWindow()
{
    if (current == this)
        current = nullptr;
}

namespace platform {

BotWindow &MainWindow()
{
    if (!current)
        throw std::logic_error("no main window");
    return *current;
}

bool HasMainWindow()
{
    return current != nullptr;
}

} // namespace platform
