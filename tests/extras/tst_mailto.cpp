// The "mailto:" address of a letter to the author: the separators before the body lines and
// the encoding that keeps typed text from changing the address.
#include "extras/mailto.h"

#include <QTest>
#include <QUrl>
#include <QUrlQuery>

class TestMailto : public QObject
{
    Q_OBJECT
private slots:
    void threeLinesGiveThreeSeparators();
    void typedTextComesBackUnchanged_data();
    void typedTextComesBackUnchanged();
    void linesAsTheMemoCountsThem_data();
    void linesAsTheMemoCountsThem();
};

void TestMailto::threeLinesGiveThreeSeparators()
{
    const QString address = Mailto::address("autor@orbivo.example", "Pytanie", {"Dzień dobry", "mapa", "PM"});
    QCOMPARE(address, QStringLiteral("mailto:autor@orbivo.example?Subject=Pytanie&Body="
                                     "%0D%0ADzie%C5%84%20dobry%0D%0Amapa%0D%0APM"));
    const QString body = address.mid(address.indexOf("&Body=") + 6);
    QVERIFY(body.startsWith("%0D%0A"));
    QCOMPARE(body.count("%0D%0A"), 3);
}

void TestMailto::typedTextComesBackUnchanged_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("query characters") << "A&B?C#D" << QStringList{"x=1&Body=kradzież", "50% #1 ?"};
    QTest::newRow("percent escapes") << "%0D%0A" << QStringList{"%20", "%"};
    QTest::newRow("polish and spaces") << "Zażółć gęślą jaźń" << QStringList{"  wcięcie", ""};
    QTest::newRow("plus and slash") << "a+b/c" << QStringList{"1+1=2", "c:\\mapy\\PM.dat"};
}

// A mail program splits the address at "?" and "&" and decodes each part: what comes back must
// be exactly what was typed, and no typed character may start another field.
void TestMailto::typedTextComesBackUnchanged()
{
    QFETCH(QString, subject);
    QFETCH(QStringList, lines);
    const QString address = Mailto::address("autor@orbivo.example", subject, lines);
    QVERIFY(!address.contains('#'));
    QCOMPARE(address.count('?'), 1);
    QCOMPARE(address.count('&'), 1);
    const QUrl url(address, QUrl::StrictMode);
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), QStringLiteral("autor@orbivo.example"));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItems().size(), 2);
    QCOMPARE(query.queryItemValue("Subject", QUrl::FullyDecoded), subject);
    QCOMPARE(query.queryItemValue("Body", QUrl::FullyDecoded), "\r\n" + lines.join("\r\n"));
}

void TestMailto::linesAsTheMemoCountsThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one line") << "abc" << QStringList{"abc"};
    QTest::newRow("final break") << "abc\n" << QStringList{"abc"};
    QTest::newRow("only a break") << "\n" << QStringList{""};
    QTest::newRow("windows breaks") << "a\r\nb\r\n\r\nc" << QStringList{"a", "b", "", "c"};
}

void TestMailto::linesAsTheMemoCountsThem()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(Mailto::lines(text), lines);
}

QTEST_GUILESS_MAIN(TestMailto)
#include "tst_mailto.moc"
