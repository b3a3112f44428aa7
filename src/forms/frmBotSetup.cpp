#include "forms/frmBot.h"
#include "forms/frmEdit.h"

#include <QPointer>

namespace {
// The one editor window; it deletes itself when saved or closed.
QPointer<frmEdit> editor;

void openInEditor(frmBot *owner, const QString &name)
{
    // A closed editor may linger until its deletion runs; never reuse it.
    if (!editor || !editor->isVisible())
        editor = new frmEdit(owner);
    editor->show();
    editor->raise();
    editor->activateWindow();
    editor->setWindowTitle(name);
    editor->LoadFileIntoEditor(name);
}
} // namespace

void frmBot::mnuConfig_Click()
{
    openInEditor(this, QStringLiteral("Config.ini"));
}

void frmBot::mnuDatabase_Click()
{
    openInEditor(this, QStringLiteral("Users.txt"));
}
