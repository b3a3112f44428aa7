#include "forms/frmEdit.h"

#include "forms/AnchoredLayout.h"
#include "modules/FileReloads.h"
#include "platform/System.h"
#include "platform/TextDecoding.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBlock>
#include <utility>

namespace {
const QString DesignCaption = QStringLiteral("VaNTaRiS BoT");
const QString SettingsFile = QStringLiteral("Config.ini");

} // namespace

frmEdit::frmEdit(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(DesignCaption);
    buildControls();
}

void frmEdit::buildControls()
{
    // Drawn at 436 x 310, its smallest size; the text takes any extra room.
    auto *layout = new AnchoredLayout(this, QSize(436, 310));
    TextBox = new QPlainTextEdit(this);
    layout->Add(TextBox, QRect(0, 0, 433, 281), platform::AnchorAll);
    TextBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    TextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextBox->setTabChangesFocus(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    TextBox->setFont(font);

    // Menu-text colour behind menu colour: a dark box with light text. A dark
    // desktop scheme swaps the two, so the darker one is always the ground.
    const QPalette app = QGuiApplication::palette();
    QColor ground = app.color(QPalette::WindowText);
    QColor ink = app.color(QPalette::Window);
    if (ground.lightness() > ink.lightness())
        std::swap(ground, ink);
    QPalette colors = TextBox->palette();
    colors.setColor(QPalette::Base, ground);
    colors.setColor(QPalette::Text, ink);
    TextBox->setPalette(colors);

    Save = new QPushButton(QStringLiteral("Save"), this);
    layout->Add(Save, QRect(376, 288, 57, 17), platform::AnchorRight | platform::AnchorBottom);
    connect(Save, &QPushButton::clicked, this, &frmEdit::Save_Click);

    setTabOrder(TextBox, Save);
    TextBox->setFocus();
}

void frmEdit::LoadFileIntoEditor(const QString &name)
{
    QFile file(platform::ProgramFile(name));
    QByteArray bytes;
    // Only a plain file is opened: reading a pipe of that name would block
    // the window for good.
    const QFileInfo info(file.fileName());
    const bool plain = !info.exists() || info.isFile();
    // Read whole at once: nothing else can run while the box is filled.
    unreadable_ = !plain || (!file.open(QIODevice::ReadOnly) && file.exists());
    if (file.isOpen())
        bytes = file.readAll();
    else if (unreadable_)
        warn(QStringLiteral("%1 could not be read: %2")
                 .arg(name, plain ? file.errorString() : QStringLiteral("not a plain file")));

    crlf_ = bytes.isEmpty() || bytes.contains("\r\n");
    // A byte-order mark stays in the text, so an edited file keeps it too.
    QString text = platform::DecodeLines(bytes);
    if (crlf_)
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    TextBox->setPlainText(text);
    loadedBytes_ = bytes;
    loadedText_ = ShownText();
}

QString frmEdit::ShownText() const
{
    // Block by block rather than toPlainText(), which turns no-break spaces
    // into plain ones.
    QStringList lines;
    for (QTextBlock block = TextBox->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines.join(QLatin1Char('\n'));
}

QByteArray frmEdit::textToBytes() const
{
    QString text = ShownText();
    // Untouched text goes back as the very bytes it came from, whatever the
    // box may have made of them.
    if (text == loadedText_)
        return loadedBytes_;
    if (crlf_)
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toUtf8();
}

void frmEdit::Save_Click()
{
    const QString name = windowTitle();
    // A file that could not be shown is replaced only by what the operator typed.
    if (unreadable_ && ShownText() == loadedText_) {
        close();
        return;
    }
    // Written beside the file and renamed over it: a failed save leaves the
    // old file whole.
    QSaveFile file(platform::ProgramFile(name));
    const QByteArray bytes = textToBytes();
    // The settings file holds the account's password.
    const bool written = file.open(QIODevice::WriteOnly)
        && (name != SettingsFile || file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        warn(QStringLiteral("%1 was not saved: %2").arg(name, file.errorString()));
        return;
    }
    close();
    // The reload lets events run; name is a copy, and nothing of this window
    // is used after it.
    FileReloads::AfterSave(name);
}

void frmEdit::warn(const QString &text)
{
    // Not modal: the bot and both windows keep running while it is shown.
    auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}
