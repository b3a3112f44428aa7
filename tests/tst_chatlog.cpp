// The chat log writer: segments land at the very end, each in its colour.
#include "BotFixture.h"

#include "modules/Battlenet2.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"

#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QPlainTextEdit>

using Segments = QList<RichTextBox::Segment>;
Q_DECLARE_METATYPE(Segments)

class tst_ChatLog : public QObject
{
    Q_OBJECT
private slots:
    void writeChat_data();
    void writeChat();
    void operatorSelectionIsLeftAlone();
    void textIsNeverHtml();
    void viewFollowsNewestTextOnlyAtTheEnd();
};

void tst_ChatLog::writeChat_data()
{
    using namespace platform;
    QTest::addColumn<QString>("text1");
    QTest::addColumn<quint32>("color1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<quint32>("color2");
    QTest::addColumn<Segments>("expected");

    QTest::newRow("first segment only") << "Connected To Battle.net\r\n" << quint32(Green) << "" << quint32(Red)
                                        << Segments{{"Connected To Battle.net\r\n", Green}};
    QTest::newRow("two segments") << "<alice> " << quint32(Yellow) << "hello\r\n" << quint32(White)
                                  << Segments{{"<alice> ", Yellow}, {"hello\r\n", White}};
    QTest::newRow("empty first, second shown") << "" << quint32(Cyan) << "only\r\n" << quint32(Grey)
                                               << Segments{{"only\r\n", Grey}};
    QTest::newRow("line breaks inside") << "a\r\nb\r\n" << quint32(Red) << "" << quint32(0)
                                        << Segments{{"a\r\nb\r\n", Red}};
    QTest::newRow("no line end continues the line") << "<x>" << quint32(Cyan) << " y" << quint32(White)
                                                    << Segments{{"<x>", Cyan}, {" y", White}};
    QTest::newRow("empty line in red") << "\r\n" << quint32(Red) << "" << quint32(0)
                                       << Segments{{"\r\n", Red}};
}

void tst_ChatLog::writeChat()
{
    QFETCH(QString, text1);
    QFETCH(quint32, color1);
    QFETCH(QString, text2);
    QFETCH(quint32, color2);
    QFETCH(Segments, expected);

    BotFixture f;
    Battlenet2::WriteChat("start\r\n", platform::Blue);
    Battlenet2::WriteChat(text1, color1, text2, color2);
    Segments all{{"start\r\n", platform::Blue}};
    for (const auto &s : expected) {
        if (all.last().color == s.color)
            all.last().text += s.text;
        else
            all << s;
    }
    QCOMPARE(f.bot->txtChannel->Segments(), all);
}

void tst_ChatLog::operatorSelectionIsLeftAlone()
{
    BotFixture f;
    Battlenet2::WriteChat("first line\r\n", platform::Green);
    Battlenet2::WriteChat("second line\r\n", platform::Green);
    // The operator selects "first" and leaves the caret there.
    QTextCursor caret(f.bot->txtChannelBox->document());
    caret.setPosition(0);
    caret.setPosition(5, QTextCursor::KeepAnchor);
    f.bot->txtChannelBox->setTextCursor(caret);

    Battlenet2::WriteChat("<bob> ", platform::Yellow, "hi\r\n", platform::White);

    QCOMPARE(f.bot->txtChannel->Segments(),
             (Segments{{"first line\r\nsecond line\r\n", platform::Green},
                       {"<bob> ", platform::Yellow},
                       {"hi\r\n", platform::White}}));
    QCOMPARE(f.bot->txtChannelBox->textCursor().selectedText(), QStringLiteral("first"));
}

void tst_ChatLog::textIsNeverHtml()
{
    BotFixture f;
    Battlenet2::WriteChat("<b>bold</b> &amp; <img src=x>\r\n", platform::White);
    QCOMPARE(f.bot->txtChannel->Text(), QStringLiteral("<b>bold</b> &amp; <img src=x>\r\n"));
}

void tst_ChatLog::viewFollowsNewestTextOnlyAtTheEnd()
{
    BotFixture f;
    f.bot->show();
    QScrollBar *bar = f.bot->txtChannelBox->verticalScrollBar();
    for (int i = 0; i < 200; ++i)
        Battlenet2::WriteChat(QStringLiteral("line %1\r\n").arg(i), platform::Green);
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());

    // Scrolled back to read: new lines must not pull the view away.
    bar->setValue(0);
    for (int i = 0; i < 50; ++i)
        Battlenet2::WriteChat(QStringLiteral("more %1\r\n").arg(i), platform::Green);
    QTest::qWait(20);
    QCOMPARE(bar->value(), 0);
}

QTEST_MAIN(tst_ChatLog)
#include "tst_chatlog.moc"
