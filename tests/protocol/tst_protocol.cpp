// The classroom protocol without sockets: lines built and classified, bytes cut into lines,
// the discovery reply, and the stored form of the local-mode password.

#include "net/clientconfig.h"
#include "protocol/protocol.h"
#include "platform/textfile.h"

#include <QtTest>

using Kind = Protocol::ServerMessage::Kind;
using Command = Protocol::Command;
// Both enums are columns of the classify table, which stores its cells by meta-type.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Command)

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
    void overlongLineIsAnError_data();
    void overlongLineIsAnError();
    void discoveryReply_data();
    void discoveryReply();
    void broadcastGuess();
    void passwordDigest();
};

// The first character selects the family: 0 is followed by a command digit, 1 by the number of a
// test, and anything else is ignored. Invalid is kept for a 0 or 1 that no digit follows; Ignored
// means a readable line with nothing to do.
void TestProtocol::classify_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const Command none = Command::Disconnect; // what a message that is no command holds
    QTest::newRow("empty") << "" << Kind::None << none << -1 << "";
    // The command is the same as in rows that hold no command at all, so callers must look at the
    // kind before the command.
    QTest::newRow("00") << "00" << Kind::Control << Command::Disconnect << -1 << "";
    QTest::newRow("01") << "01" << Kind::Control << Command::StopTest << -1 << "";
    // Only command 05 carries text. What follows the two digits of the others is dropped.
    QTest::newRow("02 with rest") << "02xyz" << Kind::Control << Command::LoginAccepted << -1 << "";
    QTest::newRow("04") << "04" << Kind::Control << Command::NameInUse << -1 << "";
    QTest::newRow("06 and digits") << "0612345" << Kind::Control << Command::StatusRequest << -1 << "";
    QTest::newRow("05 Hello") << "05Hello" << Kind::Control << Command::Message << -1 << "Hello";
    QTest::newRow("05 empty") << "05" << Kind::Control << Command::Message << -1 << "";
    // The text is everything after the two digits; a caret does not split it.
    QTest::newRow("05 Polish and caret") << "05Zółw ^ koniec" << Kind::Control << Command::Message << -1 << "Zółw ^ koniec";
    QTest::newRow("07") << "07" << Kind::Control << Command::TooManyPupils << -1 << "";
    QTest::newRow("08") << "08" << Kind::Control << Command::RemoveConfiguration << -1 << "";
    QTest::newRow("03 no command") << "03" << Kind::Ignored << none << -1 << "";
    QTest::newRow("09 no command") << "09" << Kind::Ignored << none << -1 << "";
    QTest::newRow("0 alone") << "0" << Kind::Invalid << none << -1 << "";
    QTest::newRow("0 letter") << "0x" << Kind::Invalid << none << -1 << "";
    // Orders run from 10 to 65, both included. Codes just outside, such as 9 and 66, are ignored
    // but still reported in the code field.
    QTest::newRow("order 10") << "110" << Kind::TestOrder << none << 10 << "";
    QTest::newRow("order 65") << "165" << Kind::TestOrder << none << 65 << "";
    // At most two digits are read after the leading 1, so "1109" gives 10 and the 9 is dropped.
    QTest::newRow("109 is 10") << "1109" << Kind::TestOrder << none << 10 << "";
    // A single digit is a number too: the code is 5, below the range, so the line is ignored and
    // not invalid.
    QTest::newRow("one digit") << "15" << Kind::Ignored << none << 5 << "";
    QTest::newRow("66") << "166" << Kind::Ignored << none << 66 << "";
    QTest::newRow("09 code") << "109" << Kind::Ignored << none << 9 << "";
    QTest::newRow("1 alone") << "1" << Kind::Invalid << none << -1 << "";
    QTest::newRow("1 letters") << "1ab" << Kind::Invalid << none << -1 << "";
    QTest::newRow("starts with 2") << "2abc" << Kind::Ignored << none << -1 << "";
    QTest::newRow("starts with 9") << "9" << Kind::Ignored << none << -1 << "";
    QTest::newRow("letter") << "x05" << Kind::Ignored << none << -1 << "";
}

void TestProtocol::classify()
{
    QFETCH(QString, line);
    QFETCH(Kind, kind);
    QFETCH(Command, command);
    QFETCH(int, code);
    QFETCH(QString, text);
    const Protocol::ServerMessage m = Protocol::classify(line);
    QCOMPARE(m.kind, kind);
    QCOMPARE(m.command, command);
    QCOMPARE(m.code, code);
    QCOMPARE(m.text, text);
}

void TestProtocol::clientLines()
{
    // The name is sent as typed, with its outer spaces.
    QCOMPARE(Protocol::loginLine(QStringLiteral(" kot żółw ")), QStringLiteral("1 kot żółw "));
    QCOMPARE(Protocol::resultLine({QStringLiteral("Ala"), QStringLiteral("Test: Europa - Góry"),
                                   QStringLiteral("1 min 5 sek"), 20, 18, 2, QStringLiteral("Bardzo dobry (5)")}),
             QStringLiteral("2Ala^Test: Europa - Góry^1 min 5 sek^20^18^2^Bardzo dobry (5)^"));
    // Each of the seven fields ends with a caret, which gives eight pieces with an empty one last.
    // The caret inside the name is sent unchanged and makes the ninth.
    QCOMPARE(Protocol::resultLine({QStringLiteral("a^b"), {}, {}, 0, 0, 0, {}}).split(QLatin1Char('^')).size(), 9);
    // Here the caret stands between fields, so unlike a result line this one has none at its end.
    QCOMPARE(Protocol::statusLine(true, QStringLiteral("Test: Polska - Rzeki"), QStringLiteral("10.0.0.7")),
             QStringLiteral("3Użytkownik^Obecnie rozwiązuje: Test: Polska - Rzeki^10.0.0.7"));
    // When no test is running, a fixed sentence takes the place of the name passed in.
    QCOMPARE(Protocol::statusLine(false, QStringLiteral("ignored"), QStringLiteral("10.0.0.7")),
             QStringLiteral("3Użytkownik^Obecnie nie rozwiązuje żadnego testu^10.0.0.7"));
    // The first argument follows the fixed word without a space, and that word is written without
    // Polish letters, unlike in the status line.
    QCOMPARE(Protocol::missingFileLine(QStringLiteral("Uczen7"), QStringLiteral("Test: Europa - Góry")),
             QStringLiteral("9UzytkownikUczen7 Test: Europa - Góry brakuje pliku konfiguracyjnego"));
}

void TestProtocol::encodedLineIsCp1250WithOneCrLf()
{
    // "ż" is 0xBF and "ó" 0xF3 in cp1250; a line break inside a field cannot make a new line.
    QCOMPARE(Protocol::encodeLine(QStringLiteral("1żó")), QByteArray("1\xBF\xF3\r\n"));
    // Every CR and LF within the line is removed before the single ending is added. Left in, they
    // would make the receiver's LineBuffer cut this into "1Ala" and "00".
    QCOMPARE(Protocol::encodeLine(QStringLiteral("1Ala\r\n00\n")), QByteArray("1Ala00\r\n"));
    QCOMPARE(Protocol::encodeLine(QStringLiteral("2a^b^")), QByteArray("2a^b^\r\n"));
}

// Each chunk stands for one read from a connection, which may end anywhere. The last column tells
// whether bytes without a line ending remain afterwards.
void TestProtocol::framing_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("partialLeft");
    QTest::newRow("CR LF") << QList<QByteArray>{"05a\r\n06\r\n"} << QStringList{"05a", "06"} << false;
    QTest::newRow("LF alone") << QList<QByteArray>{"05a\n06\n"} << QStringList{"05a", "06"} << false;
    // The second break has its CR at the end of one chunk and its LF at the start of the next; the
    // pair must still count as one ending.
    QTest::newRow("split across reads") << QList<QByteArray>{"0", "5Zi", "ma\r", "\n1", "20\r\n"}
                                        << QStringList{"05Zima", "120"} << false;
    QTest::newRow("partial kept") << QList<QByteArray>{"05a\r\n06"} << QStringList{"05a"} << true;
    // Only the CR directly before the LF belongs to the ending; an earlier one is part of the
    // line.
    QTest::newRow("one CR dropped") << QList<QByteArray>{"05a\r\r\n"} << QStringList{"05a\r"} << false;
    // An empty line is a line: takeLine returns true with an empty string, so its result, not the
    // text, tells when to stop.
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
    // Lines are taken after every chunk, so bytes left by one read have to survive until the next
    // is added.
    for (const QByteArray &c : chunks) {
        buffer.append(c);
        QString line;
        while (buffer.takeLine(&line))
            got << line;
    }
    QCOMPARE(got, lines);
    QVERIFY(!buffer.hasLine());
    QString line;
    // After "05a\r\n06" this closes the kept "06" and gives a line with text. With nothing kept,
    // it gives an empty line.
    buffer.append("\n"); // ends whatever is left over
    QVERIFY(buffer.takeLine(&line));
    QCOMPARE(!line.isEmpty(), partialLeft);
    QVERIFY(!buffer.overflowed());
}

void TestProtocol::overlongLineIsAnError_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<int>("linesBefore"); // complete lines handed over before the error
    QTest::addColumn<bool>("overflow");
    const QByteArray limit(Protocol::MaxLineLength, 'a');
    // A line of exactly the limit is allowed, even while its ending has not arrived; one more
    // byte, as in the next row, is the error.
    QTest::newRow("in the making, at the limit") << QList<QByteArray>{"05ok\r\n" + limit} << 1 << false;
    QTest::newRow("in the making, past it") << QList<QByteArray>{"05ok\r\n" + limit, "a"} << 1 << true;
    // The CR and LF do not count toward the length, so the long line passes and the short one
    // behind it follows.
    QTest::newRow("whole, at the limit") << QList<QByteArray>{"05ok\r\n" + limit + "\r\n06\r\n"} << 3 << false;
    // After the second chunk the buffer holds one byte more than the limit, but a final CR may
    // still turn out to be half of an ending, so it is no error yet.
    QTest::newRow("at the limit, CR and LF apart") << QList<QByteArray>{limit, "\r", "\n06\n"} << 2 << false;
    // The error must be found even when the whole line arrives in one chunk. The "06" behind it is
    // not handed over.
    QTest::newRow("whole, past it, in one piece") << QList<QByteArray>{"05ok\r\n" + limit + "a\r\n06\r\n"} << 1 << true;
    QTest::newRow("whole, past it, among short lines")
        << QList<QByteArray>{"05a\n05b\n", "05c\n" + limit + "aa\n" + "05d\n"} << 3 << true;
    // One CR goes with the LF and the other is text, so the line is one byte too long.
    QTest::newRow("CR counts when no LF follows") << QList<QByteArray>{limit + "\r\r\n"} << 0 << true;
}

// All chunks go in before any line is taken, so the error is already raised while good lines still
// wait. Those lines must remain available, and the count shows that they do.
void TestProtocol::overlongLineIsAnError()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(int, linesBefore);
    QFETCH(bool, overflow);
    Protocol::LineBuffer buffer;
    for (const QByteArray &c : chunks)
        buffer.append(c);
    QCOMPARE(buffer.overflowed(), overflow);
    QString line;
    int lines = 0;
    while (buffer.takeLine(&line))
        ++lines;
    QCOMPARE(lines, linesBefore);
    // The error stays: nothing after it is a line until the buffer is cleared.
    buffer.append("\n06\n");
    // Without an error, the first LF ends whatever was kept, so a line comes out. With one, the
    // same bytes give nothing.
    QCOMPARE(buffer.takeLine(&line), !overflow);
    // Clearing drops the kept bytes together with the error, after which the buffer works as new.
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
    // Only the first caret separates, so a password may hold carets while an address cannot.
    QTest::newRow("first caret splits") << QByteArray("10.0.0.1^a^b") << "10.0.0.1" << "a^b";
    // Without a caret the whole datagram is the password and the address stays empty, so callers
    // must be ready for a reply that names no address.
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

// The last number is replaced by 255 and the first three are kept. No network mask is given, so
// the guess fits only networks split at the last dot.
void TestProtocol::broadcastGuess()
{
    QCOMPARE(Protocol::broadcastGuess(QStringLiteral("10.0.0.7")), QStringLiteral("10.0.0.255"));
    QCOMPARE(Protocol::broadcastGuess(QStringLiteral("192.168.100.254")), QStringLiteral("192.168.100.255"));
}

void TestProtocol::passwordDigest()
{
    const QString line = ClientConfig::digestLine(QStringLiteral("żółw^1"));
    // The prefix marks the stored form. The salt has to be in the line as well, because
    // passwordMatches gets nothing but the line and the password.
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
    // The prefix alone does not make a digest: when the parts behind it cannot be read as one, the
    // line is compared as plain text and matches itself.
    QVERIFY(ClientConfig::passwordMatches(QStringLiteral("PBKDF2-SHA256$x$y$z"), QStringLiteral("PBKDF2-SHA256$x$y$z")));
    // No stored password: nothing matches.
    QVERIFY(!ClientConfig::passwordMatches(QString(), QString()));
}

// Nothing here needs a widget, so the tests run with a core application and without a display.
QTEST_GUILESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
