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

// The longest line accepted from either side (bytes, without its CR LF).
constexpr int MaxLineLength = 16384;
// The most digits a count of a result may have.
constexpr int MaxCountDigits = 6;
// The test codes the server may order (single tests 10..58, all-about series 59..65).
constexpr int FirstTestCode = 10;
constexpr int LastTestCode = 65;
// How long discovery waits for the server's reply (milliseconds).
constexpr int DiscoveryWaitMs = 30000;
// The discovery datagram.
const QByteArray DiscoveryRequest = QByteArrayLiteral("d");

// --- lines from the client ---

// A finished test as the pupil's Orbivo reports it in a "2" line. The counts are numbers: a
// line whose counts are not is never read into one.
struct Result
{
    QString pupil;
    QString title; // "Test: ..."
    QString time;  // minutes, " min ", seconds, " sek"
    int tasks = 0;
    int good = 0;
    int bad = 0;
    QString grade;

    bool operator==(const Result &other) const;
    bool operator!=(const Result &other) const { return !(*this == other); }
};

// "1" + login name, sent as typed.
QString loginLine(const QString &name);
// "2" + pupil ^ title ^ time ^ tasks ^ good ^ bad ^ grade ^ (eight fields, the last empty).
QString resultLine(const Result &result);
// "3" answer to the status request: the solving form while a child window is open.
QString statusLine(bool solving, const QString &title, const QString &address);
// "9" report of a test that cannot start because a file of it is missing.
QString missingFileLine(const QString &pupil, const QString &title);

// One line as it goes on the wire: a CR or LF inside it is removed (no field can forge another
// line), then cp1250 and CR LF.
QByteArray encodeLine(const QString &line);

// --- lines from the server ---

// The control commands ("0" + digit).
enum class Command {
    Disconnect = 0,          // the teacher ends the pupil's connection
    StopTest = 1,            // the test in progress is switched off
    LoginAccepted = 2,
    NameInUse = 4,           // login refused: the name is logged in already
    Message = 5,             // a message from the teacher follows the two characters
    StatusRequest = 6,       // the client answers with a "3" line
    TooManyPupils = 7,       // login refused: too many pupils
    RemoveConfiguration = 8, // the client drops its classroom configuration
};

// "0" + the command digit.
QString controlLine(Command command);
// "05" + the teacher's text.
QString messageLine(const QString &text);
// "1" + the test code as two digits (10..65).
QString testOrderLine(int code);

struct ServerMessage
{
    enum class Kind {
        None,      // an empty line: no message
        Control,   // "0" + the digit of a known command
        TestOrder, // "1" + code 10..65
        Ignored,   // another first character, a digit of no command, or a test code outside 10..65
        Invalid,   // the code characters are missing or not a number
    };
    Kind kind = Kind::None;
    Command command = Command::Disconnect; // Control only
    int code = -1;    // TestOrder: 10..65 (Ignored: the code read, when it was a number)
    QString text;     // Command::Message: everything after "05"
};

ServerMessage classify(const QString &line);

// Incoming bytes of the main connection cut into lines: split at LF, one CR before it dropped,
// a partial line kept for the next bytes. A line longer than MaxLineLength bytes (without its
// CR LF) is an error that stays until clear(), whether it came whole or in pieces; the
// complete lines before it are still handed over.
class LineBuffer
{
public:
    void append(const QByteArray &bytes);
    bool hasLine() const;
    // Takes the next complete line (decoded); false when none is complete.
    bool takeLine(QString *line);
    // The same, as the bytes that came (without the line end).
    bool takeBytes(QByteArray *line);
    bool overflowed() const { return m_overflow; }
    // Bytes held: complete lines not yet taken and the line in the making.
    qsizetype size() const { return m_bytes.size() - m_head; }
    void clear();

private:
    // The length of the line text between two offsets, without one CR at its end.
    qsizetype textLength(qsizetype from, qsizetype to) const;
    void overflowAt(qsizetype lineStart);

    QByteArray m_bytes;
    qsizetype m_head = 0;      // the first byte not yet taken
    qsizetype m_lineStart = 0; // where the line in the making begins
    qsizetype m_lineCount = 0; // complete lines held
    bool m_overflow = false;
};

// --- lines from the client, as the teacher's server reads them ---

struct ClientMessage
{
    enum class Kind {
        None,        // an empty line
        Login,       // "1" + name
        Result,      // "2" + seven fields
        Status,      // "3": what the pupil is doing
        MissingFile, // "9": a test that cannot start on the pupil's computer
        Malformed,   // anything else; `problem` says what is wrong
    };
    Kind kind = Kind::None;
    QString name;         // Login: as sent
    Result result;        // Result
    bool solving = false; // Status
    QString title;        // Status while solving; MissingFile: the test (may be empty)
    QString address;      // Status: the client's own address
    QString report;       // MissingFile: the whole text after "9"
    QString problem;      // Malformed
};

// A "2" line's fields: the last six are fixed forms without "^", so a "^" inside the pupil's
// name stays in the name. Fewer than seven fields, or counts that are not whole numbers of at
// most MaxCountDigits digits, is malformed.
ClientMessage parseClientLine(const QString &line);

// --- discovery ---

// The server's reply "address^password", split at the first "^". Without "^" the address is
// empty and the whole reply is the password.
struct DiscoveryReply
{
    QString address;
    QString password;
};
DiscoveryReply splitDiscoveryReply(const QByteArray &datagram);
// The server's reply: address + "^" + password, in cp1250.
QByteArray discoveryReply(const QString &address, const QString &password);

// What the client shows while it searches: its own IPv4 address up to the third dot, then
// "255" ("10.0.0.7" -> "10.0.0.255").
QString broadcastGuess(const QString &ownAddress);

} // namespace Protocol
