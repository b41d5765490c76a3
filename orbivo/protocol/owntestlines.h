#pragma once
// The classroom lines that hand a teacher's own test to the pupils' computers. They begin with
// "7" and a version digit, which clients that do not know them pass over as an unknown line;
// every field is ASCII or cp1250 text, the archive travels as base64 in lines short enough for
// any line buffer of the protocol.
//
//   server -> client  71^O^<fingerprint>^<title>              an own test is ordered: have it?
//                     71^D^<fingerprint>^<index>^<count>^<b64> one piece of its archive
//                     71^S^<fingerprint>^<title>              start it now
//   client -> server  71^H^<fingerprint>                      I have it (start may follow)
//                     71^N^<fingerprint>                      I need it: send the archive
//                     71^F^<fingerprint>^<reason>             I could not take it

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace OwnTestLines {

constexpr int Version = 1;
// Base64 characters per piece (well under Protocol::MaxLineLength with its fields).
constexpr int PieceLength = 12000;
// The largest archive handed out in a classroom (bytes, before base64).
constexpr int MaxArchiveBytes = 4 * 1024 * 1024;

enum class Kind { None, Offer, Data, Start, Have, Need, Failed, Unsupported };

struct Line
{
    Kind kind = Kind::None;      // None: not an own-test line; Unsupported: a later version
    QByteArray fingerprint;      // lower-case hex
    QString title;               // Offer, Start
    int index = -1;              // Data
    int count = 0;               // Data
    QByteArray piece;            // Data: base64
    QString reason;              // Failed
};

// True for any line of this family (first character "7").
bool isOwnTestLine(const QString &line);
// Reads a line; a malformed one of the family comes back as Kind::None.
Line parse(const QString &line);

QString offerLine(const QByteArray &fingerprint, const QString &title);
QString startLine(const QByteArray &fingerprint, const QString &title);
// The archive cut into data lines (empty when it is larger than MaxArchiveBytes).
QStringList dataLines(const QByteArray &fingerprint, const QByteArray &archive);
QString haveLine(const QByteArray &fingerprint);
QString needLine(const QByteArray &fingerprint);
QString failedLine(const QByteArray &fingerprint, const QString &reason);

// Gathers the data lines of one archive on the client: in order, within the size limit.
class Assembler
{
public:
    enum class Step { More, Done, Refused };
    // Starts afresh for an archive of this fingerprint.
    void begin(const QByteArray &fingerprint);
    Step add(const Line &data);
    QByteArray fingerprint() const { return m_fingerprint; }
    QByteArray archive() const { return m_archive; }
    QString problem() const { return m_problem; }

private:
    QByteArray m_fingerprint;
    QByteArray m_base64;
    QByteArray m_archive;
    int m_next = 0;
    int m_count = 0;
    QString m_problem;
};

} // namespace OwnTestLines
