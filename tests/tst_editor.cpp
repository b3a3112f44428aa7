// The editor window for Config.ini and Users.txt: what it shows, what it
// writes back, its lifetime beside the main window, and saves that fail.
#include "BotFixture.h"

#include "forms/frmEdit.h"
#include "modules/modCommands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <sys/stat.h>

// Qt Test case: every private slot runs as a test, and each slot ending in _data fills the rows
// that its namesake without the suffix runs once per row, reading the columns back with QFETCH.
class tst_Editor : public QObject
{
    Q_OBJECT
private slots:
    void layoutAndLook();
    void unchangedSaveKeepsEveryByte_data();
    void unchangedSaveKeepsEveryByte();
    void editedSaveKeepsTheFileForm_data();
    void editedSaveKeepsTheFileForm();
    void editedDatabaseIsTheOneInUse();
    void missingFileOpensEmptyAndSaveCreatesIt();
    void secondOpenReusesTheWindow();
    void saveAndCloseEndTheWindow();
    void failedSaveKeepsWindowAndText_data();
    void failedSaveKeepsWindowAndText();
    void unreadableFileIsNotEmptiedBySave();
    void pipeIsNotOpened_data();
    void pipeIsNotOpened();
    void savedPermissions_data();
    void savedPermissions();
};

namespace {
const QString Config = QStringLiteral("Config.ini");
const QString Users = QStringLiteral("Users.txt");

// The editor the operator sees; a closed one may wait for its deletion.
frmEdit *shownEditor(frmBot &bot)
{
    // findChildren searches recursively, so any editor parented under the bot counts; the first
    // visible one wins, and null means none is shown.
    for (frmEdit *editor : bot.findChildren<frmEdit *>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// Any name other than Config triggers the database menu, so only the two names are meaningful; the
// result is null if the action showed no editor.
frmEdit *open(BotFixture &f, const QString &name)
{
    (name == Config ? f.bot->mnuConfig : f.bot->mnuDatabase)->trigger();
    return shownEditor(*f.bot);
}

void typeAtEnd(frmEdit *editor, const QString &text)
{
    // A cursor built on the document rather than the widget's own cursor always inserts at the
    // end, whatever caret or selection the box has, so the tests don't depend on focus or clicks.
    QTextCursor cursor(editor->TextBox->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

QMessageBox *shownWarning(frmEdit *editor)
{
    // Only message boxes parented under the editor are found, and only a visible one is returned,
    // so a warning that was deleted or hidden no longer counts.
    for (QMessageBox *box : editor->findChildren<QMessageBox *>())
        if (box->isVisible())
            return box;
    return nullptr;
}

QFileDevice::Permissions modeBits(const QString &path)
{
    // QFile::permissions also reports the bits for the current user, which vary with who runs the
    // test; masking to the nine owner/group/other bits leaves just the file mode to compare.
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFile::permissions(path) & all;
}
} // namespace

void tst_Editor::layoutAndLook()
{
    BotFixture f;
    // The editor is built directly, without the menu, to check its starting look before anything
    // is loaded.
    frmEdit editor(f.bot.get());
    QCOMPARE(editor.windowTitle(), QStringLiteral("VaNTaRiS BoT"));
    QCOMPARE(editor.size(), QSize(436, 310));
    QCOMPARE(editor.minimumSize(), QSize(436, 310));
    // The title bar offers maximize and close but no minimize.
    QVERIFY(editor.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(!(editor.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(editor.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(editor.isWindow());

    QCOMPARE(editor.TextBox->geometry(), QRect(0, 0, 433, 281));
    QCOMPARE(editor.Save->geometry(), QRect(376, 288, 57, 17));
    QCOMPARE(editor.Save->text(), QStringLiteral("Save"));
    QCOMPARE(editor.TextBox->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(editor.TextBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(editor.TextBox->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(editor.TextBox->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(editor.TextBox->font().pointSizeF(), 8.25);
    QVERIFY(!editor.TextBox->font().bold());
    const QPalette colors = editor.TextBox->palette();
    // Lightness, not exact colours, is compared: the text must be lighter than the background it
    // sits on.
    QVERIFY(colors.color(QPalette::Base).lightness() < colors.color(QPalette::Text).lightness());

    editor.show();
    // Focus checks below need an active window, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    // Grown, the text takes the room and Save keeps to the bottom right corner.
    editor.resize(736, 510);
    // Both widgets follow the same 300 by 200 growth: the box keeps a 3 px gap on the right and 29
    // px below, and Save keeps its right edge at 733 and bottom at 505, as at 433 and 305 before.
    QCOMPARE(editor.TextBox->geometry(), QRect(0, 0, 733, 481));
    QCOMPARE(editor.Save->geometry(), QRect(676, 488, 57, 17));
    // A resize below the minimum is clamped back to 436 by 310, which restores the first layout
    // exactly.
    editor.resize(100, 100);
    QCOMPARE(editor.size(), QSize(436, 310));
    QCOMPARE(editor.TextBox->geometry(), QRect(0, 0, 433, 281));
    QCOMPARE(QApplication::focusWidget(), editor.TextBox);
    // Tab moves focus on to Save rather than being typed into the text.
    QTest::keyClick(editor.TextBox, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), editor.Save);
}

// Columns: the file name, the bytes on disk, and the text the box must show, where every line end
// appears as a bare \n whatever the file used.
void tst_Editor::unchangedSaveKeepsEveryByte_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("settings with comma, quotes and blanks")
        << Config
        << QByteArray("[Login]\r\nUser=bot1\r\nPass=\"se,cret\" \r\nServer= 127.0.0.1\r\n"
                      "Home=Clan, Lobby\r\nTrigger='!'\r\n")
        << QStringLiteral("[Login]\nUser=bot1\nPass=\"se,cret\" \nServer= 127.0.0.1\n"
                          "Home=Clan, Lobby\nTrigger='!'\n");
    QTest::newRow("users with CR LF lines, a blank one and a comma")
        << Users << QByteArray("alice\r\nbob,carol\r\n\r\n  \"dave\"\r\n")
        << QStringLiteral("alice\nbob,carol\n\n  \"dave\"\n");
    QTest::newRow("LF line ends") << Users << QByteArray("alice\nbob\n") << QStringLiteral("alice\nbob\n");
    QTest::newRow("empty file") << Users << QByteArray() << QString();
    QTest::newRow("no final line end") << Users << QByteArray("alice\r\nbob") << QStringLiteral("alice\nbob");
    // The expected decoding, line by line, is exactly the shown column; whatever it decodes to, an
    // unchanged save must still write the input bytes back.
    QTest::newRow("each line UTF-8 or Windows-1252")
        << Users << QByteArray("caf\xe9\r\n\xff\xfe\r\nna\xc3\xafve\r\n\x80\x81\xc3")
        << QStringLiteral("caf\u00e9\n\u00ff\u00fe\nna\u00efve\n\u20ac\u0081\u00c3");
    QTest::newRow("UTF-8 with byte order mark and no-break space")
        << Users << QByteArray("\xef\xbb\xbfna\xc3\xafve\xc2\xa0x\r\n")
        << QStringLiteral("\ufeffna\u00efve\u00a0x\n");
    // A lone CR displays as a line break yet must survive an unchanged save, so the write cannot
    // simply rebuild the file from the shown text.
    QTest::newRow("mixed line ends and a lone CR")
        << Users << QByteArray("alice\nbob\r\ncarol\rdave\r\n") << QStringLiteral("alice\nbob\ncarol\ndave\n");
}

void tst_Editor::unchangedSaveKeepsEveryByte()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    BotFixture f;
    f.writeFile(name, bytes);

    frmEdit *editor = open(f, name);
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), name);
    QCOMPARE(editor->ShownText(), shown);
    // The QPointer turns null once the editor is deleted; QTRY_VERIFY keeps the event loop running
    // so a deferred deletion can happen, proving Save both closes and destroys the window.
    QPointer<frmEdit> watch(editor);
    editor->Save->click();
    QTRY_VERIFY(watch.isNull());
    QCOMPARE(f.readFile(name), bytes);
}

// Once the text is edited, new line ends follow the file's own form, and the absence of a final
// line end is kept rather than added.
void tst_Editor::editedSaveKeepsTheFileForm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("CR LF file") << QByteArray("alice\r\nbob\r\n") << QStringLiteral("carol\n")
                                << QByteArray("alice\r\nbob\r\ncarol\r\n");
    QTest::newRow("LF file") << QByteArray("alice\nbob\n") << QStringLiteral("carol\n")
                             << QByteArray("alice\nbob\ncarol\n");
    // Example: "bob" plus typed "\ncarol" gives "bob\ncarol", written as "bob\r\ncarol" because
    // the file used CR LF, still with no end after carol.
    QTest::newRow("no final line end") << QByteArray("alice\r\nbob") << QStringLiteral("\ncarol")
                                       << QByteArray("alice\r\nbob\r\ncarol");
    QTest::newRow("UTF-8 text and a no-break space")
        << QByteArray("na\xc3\xafve\xc2\xa0x\r\n") << QStringLiteral("\u20ac\n")
        << QByteArray("na\xc3\xafve\xc2\xa0x\r\n\xe2\x82\xac\r\n");
    // After an edit the whole file is written as UTF-8, not just the typed part; the saved column
    // gives the exact bytes expected.
    QTest::newRow("Windows-1252 lines saved as UTF-8")
        << QByteArray("caf\xe9\r\n\x85\t\x01\xff") << QStringLiteral("\u00e9\u20ac")
        << QByteArray("caf\xc3\xa9\r\n\xe2\x80\xa6\t\x01\xc3\xbf\xc3\xa9\xe2\x82\xac");
}

void tst_Editor::editedSaveKeepsTheFileForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    BotFixture f;
    f.writeFile(Users, bytes);

    frmEdit *editor = open(f, Users);
    typeAtEnd(editor, typed);
    editor->Save->click();
    // The file is read straight after the click with no waiting, so the write must be finished by
    // the time the click returns.
    QCOMPARE(f.readFile(Users), saved);
}

// The bot's next save of the user database (an add or remove) must keep
// what the operator wrote in the editor.
void tst_Editor::editedDatabaseIsTheOneInUse()
{
    BotFixture f;
    f.writeFile(Users, "alice\r\n");
    // Loading first fills the in-memory list with alice alone, so the checks below show that the
    // save replaced the list in use as well as the file.
    modCommands::LoadUsers(); // as at logon

    frmEdit *editor = open(f, Users);
    typeAtEnd(editor, "bob");
    editor->Save->click();
    QVERIFY(modCommands::IsListedUser("bob"));
    modCommands::SaveUsers();
    // The editor would have written "alice\r\nbob", but SaveUsers writes its own list with CR LF
    // after every line, including the last.
    QCOMPARE(f.readFile(Users), QByteArray("alice\r\nbob\r\n"));
}

void tst_Editor::missingFileOpensEmptyAndSaveCreatesIt()
{
    BotFixture f;
    frmEdit *editor = open(f, Users);
    // A missing file is not an error: the box opens empty and without a warning, unlike the
    // unreadable, pipe and directory cases.
    QCOMPARE(editor->ShownText(), QString());
    QVERIFY(!shownWarning(editor));

    typeAtEnd(editor, QStringLiteral("alice\nbob"));
    editor->Save->click();
    // With no existing file to copy a form from, "alice\nbob" is written with CR LF and no final
    // end.
    QCOMPARE(f.readFile(Users), QByteArray("alice\r\nbob"));
}

void tst_Editor::secondOpenReusesTheWindow()
{
    BotFixture f;
    f.writeConfig();
    f.writeFile(Users, "alice\r\nbob\r\n");
    f.bot->show();

    frmEdit *editor = open(f, Config);
    QVERIFY(editor->ShownText().startsWith(QStringLiteral("[Login]\nUser=bot1\n")));
    // Not modal: the main window stays usable.
    QVERIFY(!editor->isModal());
    // No modal widget is active, so input to the main window is not blocked while the editor is
    // open.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    typeAtEnd(editor, QStringLiteral("dropped"));

    // Opening the other file reuses the visible editor, a single frmEdit child, with its caption
    // switched and its text reloaded; the unsaved "dropped" edit is thrown away without being
    // written.
    QCOMPARE(open(f, Users), editor);
    QCOMPARE(f.bot->findChildren<frmEdit *>().size(), 1);
    QCOMPARE(editor->windowTitle(), Users);
    QCOMPARE(editor->ShownText(), QStringLiteral("alice\nbob\n"));

    // The caption picks the file the save writes.
    typeAtEnd(editor, QStringLiteral("carol\n"));
    editor->Save->click();
    QCOMPARE(f.readFile(Users), QByteArray("alice\r\nbob\r\ncarol\r\n"));
    QVERIFY(!f.readFile(Config).contains("dropped"));
}

void tst_Editor::saveAndCloseEndTheWindow()
{
    BotFixture f;
    f.writeFile(Users, "alice\r\n");

    QPointer<frmEdit> first = open(f, Users);
    typeAtEnd(first, QStringLiteral("bob\n"));
    first->Save->click();
    // Save hides the window at once, even though its deletion comes later.
    QVERIFY(!first->isVisible());

    // The next open starts fresh, from the saved file, even before the saved
    // window has been deleted.
    QPointer<frmEdit> second = open(f, Users);
    QVERIFY(second);
    // The hidden, not-yet-deleted editor is not reused; a fresh one is made and loads the file as
    // just saved.
    QVERIFY(second != first);
    QCOMPARE(second->ShownText(), QStringLiteral("alice\nbob\n"));
    QTRY_VERIFY(first.isNull());
    QVERIFY(second && second->isVisible());

    // The close box drops the edits without a word.
    typeAtEnd(second, QStringLiteral("carol\n"));
    // Closing without Save deletes the window and leaves the file as it was, and the next open
    // shows the saved text.
    second->close();
    QTRY_VERIFY(second.isNull());
    QCOMPARE(f.readFile(Users), QByteArray("alice\r\nbob\r\n"));
    QCOMPARE(open(f, Users)->ShownText(), QStringLiteral("alice\nbob\n"));
}

void tst_Editor::failedSaveKeepsWindowAndText_data()
{
    QTest::addColumn<bool>("directoryFromStart");
    QTest::newRow("file replaced by a directory while open") << false;
    QTest::newRow("a directory where the file should be") << true;
}

void tst_Editor::failedSaveKeepsWindowAndText()
{
    // A directory in the file's place defeats the write for every user, root
    // included.
    QFETCH(bool, directoryFromStart);
    BotFixture f;
    if (directoryFromStart)
        QVERIFY(QDir(f.dir.path()).mkdir(Users));
    else
        f.writeFile(Users, "alice\r\n");

    frmEdit *editor = open(f, Users);
    // With the directory there from the start, the open already warns; when the file is swapped
    // later, the open was clean.
    QCOMPARE(shownWarning(editor) != nullptr, directoryFromStart);
    if (!directoryFromStart) {
        QVERIFY(QFile::remove(f.path(Users)));
        QVERIFY(QDir(f.dir.path()).mkdir(Users));
    }
    // Removes any warning from the open so the next lookup can only find the save's warning;
    // deleting a null pointer does nothing.
    delete shownWarning(editor);
    typeAtEnd(editor, QStringLiteral("bob\n"));
    const QString before = editor->ShownText();

    editor->Save->click();
    // A failed save keeps the same editor shown with its text and caption, shows a non-modal
    // warning naming the file, and leaves the directory in place.
    QCOMPARE(shownEditor(*f.bot), editor);
    QCOMPARE(editor->ShownText(), before);
    QCOMPARE(editor->windowTitle(), Users);
    QMessageBox *warning = shownWarning(editor);
    QVERIFY(warning);
    QVERIFY(warning->text().contains(Users));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(QFileInfo(f.path(Users)).isDir());
}

void tst_Editor::unreadableFileIsNotEmptiedBySave()
{
    BotFixture f;
    f.writeFile(Users, "alice\r\n");
    // Only owner write is left, so a read should fail.
    QVERIFY(QFile::setPermissions(f.path(Users), QFileDevice::WriteOwner));
    // When this account can read the file anyway, the test cannot make the read fail and is
    // skipped.
    if (QFile probe(f.path(Users)); probe.open(QIODevice::ReadOnly))
        QSKIP("file permissions do not stop this user from reading");

    frmEdit *editor = open(f, Users);
    QCOMPARE(editor->ShownText(), QString());
    QVERIFY(shownWarning(editor));
    // Save on the untouched empty text closes the window without writing that empty text over the
    // file.
    editor->Save->click();
    QVERIFY(!shownEditor(*f.bot));
    // Read permission is restored so the fixture can check the file still holds its original
    // bytes.
    QVERIFY(QFile::setPermissions(f.path(Users), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(f.readFile(Users), QByteArray("alice\r\n"));
}

void tst_Editor::pipeIsNotOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Config.ini") << Config;
    QTest::newRow("Users.txt") << Users;
}

void tst_Editor::pipeIsNotOpened()
{
    QFETCH(QString, name);
    BotFixture f;
    // Nobody writes to the pipe: reading it would wait for ever.
    QCOMPARE(::mkfifo(QFile::encodeName(f.path(name)).constData(), 0600), 0);

    frmEdit *editor = open(f, name);
    QVERIFY(editor);
    // Instead of opening the pipe, the editor shows empty text and a warning that names the path
    // as not a plain file.
    QCOMPARE(editor->ShownText(), QString());
    QMessageBox *warning = shownWarning(editor);
    QVERIFY(warning);
    QVERIFY(warning->text().contains("not a plain file"));
    editor->Save->click();
    QVERIFY(!shownEditor(*f.bot));
    // After Save, the pipe is still there and has not been replaced by a regular file.
    QVERIFY(!QFileInfo(f.path(name)).isFile());
}

// In mode numbers, owner is 0600 and shared is 0644: the settings file ends at 0600 whether it
// existed at 0644 or was new, while the user database keeps its 0644.
void tst_Editor::savedPermissions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QFileDevice::Permissions>("expected");
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto shared = owner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QTest::newRow("settings file readable by all") << Config << true << owner;
    QTest::newRow("new settings file") << Config << false << owner;
    QTest::newRow("user database keeps its mode") << Users << true << shared;
}

void tst_Editor::savedPermissions()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(QFileDevice::Permissions, expected);
    BotFixture f;
    if (exists) {
        f.writeFile(name, "[Login]\r\nPass=secret\r\n");
        QVERIFY(QFile::setPermissions(f.path(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    frmEdit *editor = open(f, name);
    typeAtEnd(editor, QStringLiteral("Home=Lobby\n"));
    editor->Save->click();
    QVERIFY(!shownEditor(*f.bot));
    // Only the nine mode bits are compared, through modeBits.
    QCOMPARE(modeBits(f.path(name)), expected);
}

// QTEST_MAIN supplies main, which creates the application and runs each slot; the moc include is
// needed because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(tst_Editor)
#include "tst_editor.moc"
