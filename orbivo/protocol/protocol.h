#pragma once
// The classroom protocol between Orbivo and the teacher's server: the lines each side sends on
// the main connection, how incoming bytes become lines, and the discovery reply. Pure text work
// on Qt Core: no sockets, no windows, so that the teacher's server can share it.
//
// Every text on the wire is Windows-1250, byte for byte; lines end with CR LF; "^" separates
// fields.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Protocol {

// The longest line accepted from the server without an LF (bytes).
constexpr int MaxLineLength = 16384;
// The test codes the server may order (single tests 10..58, all-about series 59..65).
constexpr int FirstTestCode = 10;
constexpr int LastTestCode = 65;
// How long discovery waits for the server's reply (milliseconds).
constexpr int DiscoveryWaitMs = 30000;
// The discovery datagram.
const QByteArray DiscoveryRequest = QByteArrayLiteral("d");

// --- lines from the client ---

// "1" + login name, sent as typed.
QString loginLine(const QString &name);
// "2" + pupil ^ title ^ time ^ tasks ^ good ^ bad ^ grade ^ (eight fields, the last empty).
QString resultLine(const QString &pupil, const QString &title, const QString &time, int tasks, int good,
                   int bad, const QString &grade);
// "3" answer to the status request: the solving form while a child window is open.
QString statusLine(bool solving, const QString &title, const QString &address);
// "9" report of a test that cannot start because a file of it is missing.
QString missingFileLine(const QString &pupil, const QString &title);

// One line as it goes on the wire: a CR or LF inside it is removed (no field can forge another
// line), then cp1250 and CR LF.
QByteArray encodeLine(const QString &line);

// --- lines from the server ---

struct ServerMessage
{
    enum class Kind {
        None,      // an empty line: no message
        Control,   // "0" + command digit; command 0..9
        TestOrder, // "1" + code 10..65
        Ignored,   // another first character, or a test code outside 10..65
        Invalid,   // the code characters are missing or not a number
    };
    Kind kind = Kind::None;
    int command = -1; // Control: 0..9
    int code = -1;    // TestOrder: 10..65 (Ignored: the code read, when it was a number)
    QString text;     // Control 5: everything after "05"
};

ServerMessage classify(const QString &line);

// Incoming bytes of the main connection cut into lines: split at LF, one CR before it dropped,
// a partial line kept for the next bytes. More than MaxLineLength bytes without an LF is an
// error that stays until clear().
class LineBuffer
{
public:
    void append(const QByteArray &bytes);
    bool hasLine() const;
    // Takes the next complete line (decoded); false when none is complete.
    bool takeLine(QString *line);
    bool overflowed() const { return m_overflow; }
    void clear();

private:
    QByteArray m_bytes;
    bool m_overflow = false;
};

// --- discovery ---

// The server's reply "address^password", split at the first "^". Without "^" the address is
// empty and the whole reply is the password.
struct DiscoveryReply
{
    QString address;
    QString password;
};
DiscoveryReply splitDiscoveryReply(const QByteArray &datagram);

// What the client shows while it searches: its own IPv4 address up to the third dot, then
// "255" ("10.0.0.7" -> "10.0.0.255").
QString broadcastGuess(const QString &ownAddress);

} // namespace Protocol
