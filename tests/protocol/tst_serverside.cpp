// The classroom protocol as the teacher's server uses it: the server's lines read back by the
// client's classifier, the client's lines read by the server's parser, the discovery reply, and
// the check that incoming bytes are cp1250 text.

#include "platform/textfile.h"
#include "protocol/protocol.h"

#include <QtTest>

using ClientKind = Protocol::ClientMessage::Kind;
using ServerKind = Protocol::ServerMessage::Kind;
Q_DECLARE_METATYPE(ClientKind)
Q_DECLARE_METATYPE(Protocol::Result)

class TestServerSide : public QObject
{
    Q_OBJECT
private slots:
    void serverLinesReachTheClientAsMeant();
    void clientLinesRoundTrip();
    void clientLines_data();
    void clientLines();
    void discoveryReplyRoundTrip();
    void text_data();
    void text();
    void rawLines();
};

void TestServerSide::serverLinesReachTheClientAsMeant()
{
    using C = Protocol::Command;
    for (C c : {C::Disconnect, C::StopTest, C::LoginAccepted, C::NameInUse, C::StatusRequest, C::TooManyPupils,
                C::RemoveConfiguration}) {
        const Protocol::ServerMessage m = Protocol::classify(Protocol::controlLine(c));
        QCOMPARE(m.kind, ServerKind::Control);
        QCOMPARE(m.command, c);
    }
    QCOMPARE(Protocol::controlLine(C::LoginAccepted), QStringLiteral("02"));
    const Protocol::ServerMessage msg = Protocol::classify(Protocol::messageLine(QStringLiteral("Zbiórka ^ 10")));
    QCOMPARE(msg.command, C::Message);
    QCOMPARE(msg.text, QStringLiteral("Zbiórka ^ 10"));
    for (int code = Protocol::FirstTestCode; code <= Protocol::LastTestCode; ++code) {
        const Protocol::ServerMessage m = Protocol::classify(Protocol::testOrderLine(code));
        QCOMPARE(m.kind, ServerKind::TestOrder);
        QCOMPARE(m.code, code);
    }
    QCOMPARE(Protocol::testOrderLine(20), QStringLiteral("120"));
}

void TestServerSide::clientLinesRoundTrip()
{
    // What the client builds, the server reads back field for field.
    const QString name = QStringLiteral("Zoë ^ Żółw");
    Protocol::ClientMessage m = Protocol::parseClientLine(Protocol::loginLine(name));
    QCOMPARE(m.kind, ClientKind::Login);
    QCOMPARE(m.name, name);

    const Protocol::Result result{name, QStringLiteral("Test: Europa - Góry"), QStringLiteral("1 min 5 sek"), 20, 18, 2,
                                  QStringLiteral("Bardzo dobry (5)")};
    m = Protocol::parseClientLine(Protocol::resultLine(result));
    QCOMPARE(m.kind, ClientKind::Result);
    QCOMPARE(m.result, result);

    m = Protocol::parseClientLine(Protocol::statusLine(true, QStringLiteral("Test: Polska - Rzeki"), "10.0.0.7"));
    QCOMPARE(m.kind, ClientKind::Status);
    QVERIFY(m.solving);
    QCOMPARE(m.title, QStringLiteral("Test: Polska - Rzeki"));
    QCOMPARE(m.address, QStringLiteral("10.0.0.7"));
    m = Protocol::parseClientLine(Protocol::statusLine(false, QString(), "10.0.0.7"));
    QCOMPARE(m.kind, ClientKind::Status);
    QVERIFY(!m.solving);
    QCOMPARE(m.address, QStringLiteral("10.0.0.7"));

    m = Protocol::parseClientLine(Protocol::missingFileLine(QStringLiteral("Uczen 7"), QStringLiteral("Test: Europa - Góry")));
    QCOMPARE(m.kind, ClientKind::MissingFile);
    QCOMPARE(m.title, QStringLiteral("Test: Europa - Góry"));
    QCOMPARE(m.report, QStringLiteral("UzytkownikUczen 7 Test: Europa - Góry brakuje pliku konfiguracyjnego"));
}

void TestServerSide::clientLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<ClientKind>("kind");
    QTest::addColumn<Protocol::Result>("result");
    const Protocol::Result none;
    QTest::newRow("empty") << "" << ClientKind::None << none;
    QTest::newRow("unknown first character") << "5abc" << ClientKind::Malformed << none;
    QTest::newRow("result with six fields") << "2a^b^c^1^1^0^" << ClientKind::Malformed << none;
    QTest::newRow("result of seven, no final caret") << "2a^b^c^1^1^0^Dobry (4)" << ClientKind::Result
                                                     << Protocol::Result{"a", "b", "c", 1, 1, 0, "Dobry (4)"};
    QTest::newRow("caret in the name") << "2a^b^T^c^12^11^1^D^" << ClientKind::Result
                                       << Protocol::Result{"a^b", "T", "c", 12, 11, 1, "D"};
    QTest::newRow("empty counts") << "2^^^^^^^" << ClientKind::Malformed << none;
    QTest::newRow("count with letters") << "2a^b^c^1x^1^0^D^" << ClientKind::Malformed << none;
    QTest::newRow("negative count") << "2a^b^c^5^-1^6^D^" << ClientKind::Malformed << none;
    QTest::newRow("count with a blank") << "2a^b^c^ 5^1^0^D^" << ClientKind::Malformed << none;
    QTest::newRow("count too long") << "2a^b^c^1234567^1^0^D^" << ClientKind::Malformed << none;
    QTest::newRow("count past int") << "2a^b^c^99999999999999999999^1^0^D^" << ClientKind::Malformed << none;
    QTest::newRow("status without address part") << "3Użytkownik^Obecnie nie rozwiązuje żadnego testu"
                                                 << ClientKind::Malformed << none;
    QTest::newRow("status of another form") << "3Użytkownik^śpi^1.2.3.4" << ClientKind::Malformed << none;
    QTest::newRow("status without the head") << "3x^Obecnie nie rozwiązuje żadnego testu^1.2.3.4"
                                             << ClientKind::Malformed << none;
}

void TestServerSide::clientLines()
{
    QFETCH(QString, line);
    QFETCH(ClientKind, kind);
    QFETCH(Protocol::Result, result);
    const Protocol::ClientMessage m = Protocol::parseClientLine(line);
    QCOMPARE(m.kind, kind);
    QCOMPARE(m.result, result);
    QCOMPARE(m.problem.isEmpty(), kind != ClientKind::Malformed);
}

void TestServerSide::discoveryReplyRoundTrip()
{
    const QByteArray reply = Protocol::discoveryReply(QStringLiteral("192.168.1.10"), QStringLiteral("żó^w"));
    QCOMPARE(reply, QByteArray("192.168.1.10^\xBF\xF3^w"));
    const Protocol::DiscoveryReply r = Protocol::splitDiscoveryReply(reply);
    QCOMPARE(r.address, QStringLiteral("192.168.1.10"));
    QCOMPARE(r.password, QStringLiteral("żó^w"));
}

void TestServerSide::text_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isText");
    QTest::newRow("Polish letters") << QByteArray("\xBF\xF3\xB3w \xA5\x8C") << true;
    QTest::newRow("tab") << QByteArray("a\tb") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("undefined 0x81") << QByteArray("a\x81") << false;
    QTest::newRow("undefined 0x98") << QByteArray("\x98") << false;
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << false;
    QTest::newRow("escape") << QByteArray("\x1b[2J") << false;
}

void TestServerSide::text()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isText);
    QString decoded;
    QCOMPARE(TextFile::decodeText(bytes, &decoded), isText);
    if (isText)
        QCOMPARE(decoded, TextFile::decode(bytes));
}

void TestServerSide::rawLines()
{
    Protocol::LineBuffer buffer;
    buffer.append("1\xBF\r\n2a\n");
    QByteArray line;
    QVERIFY(buffer.takeBytes(&line));
    QCOMPARE(line, QByteArray("1\xBF"));
    QVERIFY(buffer.takeBytes(&line));
    QCOMPARE(line, QByteArray("2a"));
    QVERIFY(!buffer.takeBytes(&line));
}

QTEST_GUILESS_MAIN(TestServerSide)
#include "tst_serverside.moc"
