// The classroom protocol without sockets: lines built and classified, bytes cut into lines,
// the discovery reply, and the stored form of the local-mode password.

#include "net/clientconfig.h"
#include "protocol/protocol.h"
#include "platform/textfile.h"

#include <QtTest>

using Kind = Protocol::ServerMessage::Kind;
Q_DECLARE_METATYPE(Kind)

class TestProtocol : public QObject
{
    Q_OBJECT
private slots:
    void classify_data();
    void classify();
    void clientLines();
    void encodedLineIsCp1250WithOneCrLf();
    void framing_data();
    void framing();
    void overlongLineIsAnError();
    void discoveryReply_data();
    void discoveryReply();
    void broadcastGuess();
    void passwordDigest();
};

void TestProtocol::classify_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("value"); // command or code
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "" << Kind::None << -1 << "";
    QTest::newRow("00") << "00" << Kind::Control << 0 << "";
    QTest::newRow("02 with rest") << "02xyz" << Kind::Control << 2 << "";
    QTest::newRow("06 and digits") << "0612345" << Kind::Control << 6 << "";
    QTest::newRow("05 Hello") << "05Hello" << Kind::Control << 5 << "Hello";
    QTest::newRow("05 empty") << "05" << Kind::Control << 5 << "";
    QTest::newRow("05 Polish and caret") << "05Zółw ^ koniec" << Kind::Control << 5 << "Zółw ^ koniec";
    QTest::newRow("09 unknown digit") << "09" << Kind::Control << 9 << "";
    QTest::newRow("0 alone") << "0" << Kind::Invalid << -1 << "";
    QTest::newRow("0 letter") << "0x" << Kind::Invalid << -1 << "";
    QTest::newRow("order 10") << "110" << Kind::TestOrder << 10 << "";
    QTest::newRow("order 65") << "165" << Kind::TestOrder << 65 << "";
    QTest::newRow("109 is 10") << "1109" << Kind::TestOrder << 10 << "";
    QTest::newRow("one digit") << "15" << Kind::Ignored << 5 << "";
    QTest::newRow("66") << "166" << Kind::Ignored << 66 << "";
    QTest::newRow("09 code") << "109" << Kind::Ignored << 9 << "";
    QTest::newRow("1 alone") << "1" << Kind::Invalid << -1 << "";
    QTest::newRow("1 letters") << "1ab" << Kind::Invalid << -1 << "";
    QTest::newRow("starts with 2") << "2abc" << Kind::Ignored << -1 << "";
    QTest::newRow("starts with 9") << "9" << Kind::Ignored << -1 << "";
    QTest::newRow("letter") << "x05" << Kind::Ignored << -1 << "";
}

void TestProtocol::classify()
{
    QFETCH(QString, line);
    QFETCH(Kind, kind);
    QFETCH(int, value);
    QFETCH(QString, text);
    const Protocol::ServerMessage m = Protocol::classify(line);
    QCOMPARE(m.kind, kind);
    if (kind == Kind::Control)
        QCOMPARE(m.command, value);
    else
        QCOMPARE(m.code, value);
    QCOMPARE(m.text, text);
}

void TestProtocol::clientLines()
{
    QCOMPARE(Protocol::loginLine(QStringLiteral(" kot żółw ")), QStringLiteral("1 kot żółw "));
    QCOMPARE(Protocol::resultLine(QStringLiteral("Ala"), QStringLiteral("Test: Europa - Góry"),
                                  QStringLiteral("1 min 5 sek"), 20, 18, 2, QStringLiteral("Bardzo dobry (5)")),
             QStringLiteral("2Ala^Test: Europa - Góry^1 min 5 sek^20^18^2^Bardzo dobry (5)^"));
    QCOMPARE(Protocol::resultLine(QStringLiteral("a^b"), {}, {}, 0, 0, 0, {}).split(QLatin1Char('^')).size(), 9);
    QCOMPARE(Protocol::statusLine(true, QStringLiteral("Test: Polska - Rzeki"), QStringLiteral("10.0.0.7")),
             QStringLiteral("3Użytkownik^Obecnie rozwiązuje: Test: Polska - Rzeki^10.0.0.7"));
    QCOMPARE(Protocol::statusLine(false, QStringLiteral("ignored"), QStringLiteral("10.0.0.7")),
             QStringLiteral("3Użytkownik^Obecnie nie rozwiązuje żadnego testu^10.0.0.7"));
    QCOMPARE(Protocol::missingFileLine(QStringLiteral("Uczen7"), QStringLiteral("Test: Europa - Góry")),
             QStringLiteral("9UzytkownikUczen7 Test: Europa - Góry brakuje pliku konfiguracyjnego"));
}

void TestProtocol::encodedLineIsCp1250WithOneCrLf()
{
    // "ż" is 0xBF and "ó" 0xF3 in cp1250; a line break inside a field cannot make a new line.
    QCOMPARE(Protocol::encodeLine(QStringLiteral("1żó")), QByteArray("1\xBF\xF3\r\n"));
    QCOMPARE(Protocol::encodeLine(QStringLiteral("1Ala\r\n00\n")), QByteArray("1Ala00\r\n"));
    QCOMPARE(Protocol::encodeLine(QStringLiteral("2a^b^")), QByteArray("2a^b^\r\n"));
}

void TestProtocol::framing_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("partialLeft");
    QTest::newRow("CR LF") << QList<QByteArray>{"05a\r\n06\r\n"} << QStringList{"05a", "06"} << false;
    QTest::newRow("LF alone") << QList<QByteArray>{"05a\n06\n"} << QStringList{"05a", "06"} << false;
    QTest::newRow("split across reads") << QList<QByteArray>{"0", "5Zi", "ma\r", "\n1", "20\r\n"}
                                        << QStringList{"05Zima", "120"} << false;
    QTest::newRow("partial kept") << QList<QByteArray>{"05a\r\n06"} << QStringList{"05a"} << true;
    QTest::newRow("one CR dropped") << QList<QByteArray>{"05a\r\r\n"} << QStringList{"05a\r"} << false;
    QTest::newRow("empty line") << QList<QByteArray>{"\r\n02\r\n"} << QStringList{"", "02"} << false;
    QTest::newRow("cp1250") << QList<QByteArray>{"05\xBF\xF3\xB3w\r\n"} << QStringList{"05żółw"} << false;
}

void TestProtocol::framing()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, lines);
    QFETCH(bool, partialLeft);
    Protocol::LineBuffer buffer;
    QStringList got;
    for (const QByteArray &c : chunks) {
        buffer.append(c);
        QString line;
        while (buffer.takeLine(&line))
            got << line;
    }
    QCOMPARE(got, lines);
    QVERIFY(!buffer.hasLine());
    QString line;
    buffer.append("\n"); // ends whatever is left over
    QVERIFY(buffer.takeLine(&line));
    QCOMPARE(!line.isEmpty(), partialLeft);
    QVERIFY(!buffer.overflowed());
}

void TestProtocol::overlongLineIsAnError()
{
    Protocol::LineBuffer buffer;
    buffer.append("05ok\r\n" + QByteArray(Protocol::MaxLineLength, 'a'));
    QVERIFY(!buffer.overflowed()); // exactly the limit is still a line in the making
    buffer.append("a");
    QVERIFY(buffer.overflowed());
    QString line;
    QVERIFY(buffer.takeLine(&line)); // the complete line before it is kept
    QCOMPARE(line, QStringLiteral("05ok"));
    buffer.append("\n06\n");
    QVERIFY(!buffer.takeLine(&line));
    buffer.clear();
    buffer.append("06\n");
    QVERIFY(buffer.takeLine(&line));
    QCOMPARE(line, QStringLiteral("06"));
}

void TestProtocol::discoveryReply_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    QTest::newRow("address and password") << QByteArray("192.168.1.10^abc") << "192.168.1.10" << "abc";
    QTest::newRow("first caret splits") << QByteArray("10.0.0.1^a^b") << "10.0.0.1" << "a^b";
    QTest::newRow("no caret") << QByteArray("secret") << "" << "secret";
    QTest::newRow("cp1250 password") << QByteArray("10.0.0.1^\xBF\xF3\xB3w") << "10.0.0.1" << "żółw";
    QTest::newRow("empty password") << QByteArray("10.0.0.1^") << "10.0.0.1" << "";
}

void TestProtocol::discoveryReply()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, address);
    QFETCH(QString, password);
    const Protocol::DiscoveryReply r = Protocol::splitDiscoveryReply(datagram);
    QCOMPARE(r.address, address);
    QCOMPARE(r.password, password);
}

void TestProtocol::broadcastGuess()
{
    QCOMPARE(Protocol::broadcastGuess(QStringLiteral("10.0.0.7")), QStringLiteral("10.0.0.255"));
    QCOMPARE(Protocol::broadcastGuess(QStringLiteral("192.168.100.254")), QStringLiteral("192.168.100.255"));
}

void TestProtocol::passwordDigest()
{
    const QString line = ClientConfig::digestLine(QStringLiteral("żółw^1"));
    QVERIFY(line.startsWith(QStringLiteral("PBKDF2-SHA256$")));
    QVERIFY(!line.contains(QStringLiteral("żółw")));
    QVERIFY(ClientConfig::passwordMatches(line, QStringLiteral("żółw^1")));
    QVERIFY(!ClientConfig::passwordMatches(line, QStringLiteral("żółw^2")));
    QVERIFY(!ClientConfig::passwordMatches(line, QString()));
    // A new salt each time: two files of one password differ.
    QVERIFY(ClientConfig::digestLine(QStringLiteral("a")) != ClientConfig::digestLine(QStringLiteral("a")));
    // A line in no digest form is the password itself.
    QVERIFY(ClientConfig::passwordMatches(QStringLiteral("abc"), QStringLiteral("abc")));
    QVERIFY(!ClientConfig::passwordMatches(QStringLiteral("abc"), QStringLiteral("ABC")));
    QVERIFY(ClientConfig::passwordMatches(QStringLiteral("PBKDF2-SHA256$x$y$z"), QStringLiteral("PBKDF2-SHA256$x$y$z")));
    // No stored password: nothing matches.
    QVERIFY(!ClientConfig::passwordMatches(QString(), QString()));
}

QTEST_GUILESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
