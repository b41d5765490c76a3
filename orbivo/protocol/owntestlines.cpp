/*
 * Builds and reads the "7" lines that carry a test archive to a client, and puts the archive
 * together again from its pieces. The builder functions write the lines and parse() turns one back
 * into a Line, its kind left at None when a field is wrong. The receiver calls begin() with the
 * ordered fingerprint, then feeds Data lines to add() in index order until it answers Done; only
 * then does archive() hold the bytes.
 */
#include "owntestlines.h"

namespace OwnTestLines {

namespace {

const QString Prefix = QStringLiteral("7") + QString::number(Version);

// Takes 1 to 128 characters and refuses upper-case digits, so that fingerprints can be compared
// byte for byte.
bool isHex(const QByteArray &b)
{
    if (b.isEmpty() || b.size() > 128)
        return false;
    for (char c : b) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Checks the alphabet only: an empty piece or a misplaced "=" passes here and is left to the
// strict decoding in Assembler::add().
bool isBase64(const QByteArray &b)
{
    for (char c : b) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '='))
            return false;
    }
    return true;
}

// Keeps free text on one line. A "^" may stay, because the text is the last field and parse()
// joins it again.
QString field(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

} // namespace

bool isOwnTestLine(const QString &line)
{
    return line.startsWith(QLatin1Char('7'));
}

Line parse(const QString &line)
{
    Line out;
    if (!isOwnTestLine(line) || line.size() < 2)
        return out;
    if (!line.at(1).isDigit())
        return out;
    // The version is compared before the fields are looked at, so another version's line is
    // Unsupported whatever its layout.
    if (line.at(1).digitValue() != Version) {
        out.kind = Kind::Unsupported;
        return out;
    }
    // The title and the reason are last: a "^" in them stays theirs.
    const QStringList f = line.mid(2).split(QLatin1Char('^'));
    if (f.size() < 3 || !f.at(0).isEmpty() || f.at(1).size() != 1)
        return out;
    const QByteArray fp = f.at(2).toLatin1();
    if (!isHex(fp))
        return out;
    out.fingerprint = fp;
    // "71^O^ab^A^B" splits into "", "O", "ab", "A", "B"; joining from the fourth part gives the
    // title "A^B" back.
    const QString rest = f.mid(3).join(QLatin1Char('^'));
    const QChar kind = f.at(1).at(0);
    if (kind == QLatin1Char('O') || kind == QLatin1Char('S')) {
        // A fresh Line is returned on failure because out already carries the fingerprint.
        if (f.size() < 4 || rest.isEmpty())
            return Line();
        out.kind = kind == QLatin1Char('O') ? Kind::Offer : Kind::Start;
        out.title = rest;
    } else if (kind == QLatin1Char('D')) {
        bool okIndex = false, okCount = false;
        if (f.size() != 6)
            return Line();
        out.index = f.at(3).toInt(&okIndex);
        out.count = f.at(4).toInt(&okCount);
        out.piece = f.at(5).toLatin1();
        if (!okIndex || !okCount || out.count < 1 || out.index < 0 || out.index >= out.count
            || out.piece.size() > PieceLength || !isBase64(out.piece))
            return Line();
        out.kind = Kind::Data;
    } else if (kind == QLatin1Char('H') && f.size() == 3) {
        out.kind = Kind::Have;
    } else if (kind == QLatin1Char('N') && f.size() == 3) {
        out.kind = Kind::Need;
    } else if (kind == QLatin1Char('F')) {
        out.kind = Kind::Failed;
        out.reason = rest;
    } else {
        return Line();
    }
    return out;
}

QString offerLine(const QByteArray &fingerprint, const QString &title)
{
    return Prefix + QStringLiteral("^O^") + QString::fromLatin1(fingerprint) + QLatin1Char('^') + field(title);
}

QString startLine(const QByteArray &fingerprint, const QString &title)
{
    return Prefix + QStringLiteral("^S^") + QString::fromLatin1(fingerprint) + QLatin1Char('^') + field(title);
}

QStringList dataLines(const QByteArray &fingerprint, const QByteArray &archive)
{
    if (archive.isEmpty() || archive.size() > MaxArchiveBytes)
        return {};
    const QByteArray b64 = archive.toBase64();
    // Rounds up: 10000 archive bytes give 13336 base64 characters, so (13336 + 11999) / 12000 = 2
    // pieces, of 12000 and 1336 characters.
    const int count = int((b64.size() + PieceLength - 1) / PieceLength);
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << Prefix + QStringLiteral("^D^%1^%2^%3^").arg(QString::fromLatin1(fingerprint)).arg(i).arg(count)
                   + QString::fromLatin1(b64.mid(qsizetype(i) * PieceLength, PieceLength));
    return out;
}

QString haveLine(const QByteArray &fingerprint)
{
    return Prefix + QStringLiteral("^H^") + QString::fromLatin1(fingerprint);
}

QString needLine(const QByteArray &fingerprint)
{
    return Prefix + QStringLiteral("^N^") + QString::fromLatin1(fingerprint);
}

QString failedLine(const QByteArray &fingerprint, const QString &reason)
{
    return Prefix + QStringLiteral("^F^") + QString::fromLatin1(fingerprint) + QLatin1Char('^') + field(reason);
}

void Assembler::begin(const QByteArray &fingerprint)
{
    *this = Assembler();
    m_fingerprint = fingerprint;
}

Assembler::Step Assembler::add(const Line &data)
{
    if (data.kind != Kind::Data || data.fingerprint != m_fingerprint || m_fingerprint.isEmpty()) {
        m_problem = QStringLiteral("fragment testu nie pasuje do zamówionego testu");
        return Step::Refused;
    }
    // m_count is 0 until the first piece sets it; later pieces must repeat it. A repeated or
    // skipped index is refused without moving m_next.
    if (data.index != m_next || (m_count && data.count != m_count)) {
        m_problem = QStringLiteral("fragmenty testu przyszły w złej kolejności");
        return Step::Refused;
    }
    m_count = data.count;
    m_base64 += data.piece;
    // Base64 is four characters for three bytes.
    if (m_base64.size() > qsizetype(MaxArchiveBytes) / 3 * 4 + 8 || qint64(m_count) * PieceLength > qint64(MaxArchiveBytes) / 3 * 4 + PieceLength * 2) {
        // The largest archive needs 5592408 base64 characters in 467 pieces. The limits, 5592412
        // characters and 468 pieces, leave room for padding and a part-filled last piece, and an
        // excessive count is refused at the first piece.
        m_problem = QStringLiteral("test jest za duży");
        return Step::Refused;
    }
    ++m_next;
    if (m_next < m_count)
        return Step::More;
    const auto decoded = QByteArray::fromBase64Encoding(m_base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        m_problem = QStringLiteral("test przyszedł uszkodzony");
        return Step::Refused;
    }
    m_archive = *decoded;
    return Step::Done;
}

} // namespace OwnTestLines
