#pragma once
// The small editor window for the two data files beside the program. It shows
// a file's text exactly, each line read as UTF-8 or Windows-1252 as the bot
// reads it, and writes back the text shown as UTF-8; a file opened and saved
// unchanged keeps every byte.
#include <QByteArray>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

class frmEdit : public QWidget
{
    Q_OBJECT
public:
    explicit frmEdit(QWidget *parent = nullptr);

    QPlainTextEdit *TextBox = nullptr;
    QPushButton *Save = nullptr;

    // Fills the box from the named file in the program's directory; a file
    // that is missing or unreadable shows as an empty box.
    void LoadFileIntoEditor(const QString &name);
    // Writes the box to the file named by the caption and closes the window;
    // a failed write leaves the window open with its text and says why.
    void Save_Click();

    // The box's text with lines ended by '\n' only, exactly as typed.
    QString ShownText() const;

private:
    void buildControls();
    QByteArray textToBytes() const;
    void warn(const QString &text);

    // What the load found, so the save can give the file back its own form.
    QByteArray loadedBytes_;
    QString loadedText_;
    bool crlf_ = true;
    bool unreadable_ = false;
};
