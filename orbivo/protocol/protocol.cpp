/*
 * Translates between the text lines of the classroom connection and plain structures, for both
 * ends of it. Outgoing text is built by the ...Line functions and becomes wire bytes in
 * encodeLine(). Incoming bytes go through LineBuffer::append(), come out one line at a time from
 * takeLine(), and are then read by classify() on the client or parseClientLine() on the server.
 * Apart from LineBuffer, which keeps unread bytes and an overflow state between calls, the
 * functions hold no state of a connection.
 */
#include "protocol.h"

#include "platform/textfile.h"

namespace Protocol {

namespace {
const QLatin1Char Sep('^');

// The code characters as a whole number; false when they are missing or not all digits.
bool toCode(const QString &digits, int *value)
{
    // An empty string covers a line that ends before its code. Only ASCII digits count, so signs,
    // spaces and other scripts' digits are refused. The callers pass at most six characters, which
    // keeps toInt() within range.
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    *value = digits.toInt();
    return true;
}

// A count of a result: digits only, at most MaxCountDigits of them.
bool toCount(const QString &digits, int *value)
{
    return digits.size() <= MaxCountDigits && toCode(digits, value);
}

// The command a control line's digit names; false for a digit of no command.
bool toCommand(int digit, Command *command)
{
    // The cases are listed without a default because the numbers have gaps: 3 and 9 name no
    // command. *command is left untouched for those.
    switch (static_cast<Command>(digit)) {
    case Command::Disconnect:
    case Command::StopTest:
    case Command::LoginAccepted:
    case Command::NameInUse:
    case Command::Message:
    case Command::StatusRequest:
    case Command::TooManyPupils:
    case Command::RemoveConfiguration:
        *command = static_cast<Command>(digit);
        return true;
    }
    return false;
}
} // namespace

bool Result::operator==(const Result &o) const
{
    return pupil == o.pupil && title == o.title && time == o.time && tasks == o.tasks && good == o.good
           && bad == o.bad && grade == o.grade;
}

QString loginLine(const QString &name)
{
    return QStringLiteral("1") + name;
}

QString resultLine(const Result &r)
{
    // The order here is the one parseClientLine() counts from the end. Only the pupil's name may
    // contain "^"; one in a later field would shift the fields before it.
    const QStringList fields = {r.pupil, r.title, r.time, QString::number(r.tasks), QString::number(r.good),
                                QString::number(r.bad), r.grade};
    return QStringLiteral("2") + fields.join(Sep) + Sep;
}

QString statusLine(bool solving, const QString &title, const QString &address)
{
    // The wording is part of the protocol: parseClientLine() compares these texts letter by
    // letter, so both places must change together.
    if (solving)
        return QStringLiteral("3Użytkownik^Obecnie rozwiązuje: ") + title + Sep + address;
    return QStringLiteral("3Użytkownik^Obecnie nie rozwiązuje żadnego testu^") + address;
}

QString missingFileLine(const QString &pupil, const QString &title)
{
    // No space follows the first word. The title must begin with "Test: ", since parseClientLine()
    // finds it by " Test: ", whose leading space is the one added here.
    return QStringLiteral("9Uzytkownik") + pupil + QLatin1Char(' ') + title
           + QStringLiteral(" brakuje pliku konfiguracyjnego");
}

QByteArray encodeLine(const QString &line)
{
    QString clean = line;
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('\n'));
    return TextFile::encode(clean) + QByteArrayLiteral("\r\n");
}

QString controlLine(Command command)
{
    return QLatin1Char('0') + QString::number(static_cast<int>(command));
}

QString messageLine(const QString &text)
{
    return controlLine(Command::Message) + text;
}

QString testOrderLine(int code)
{
    // Padding keeps the code two characters wide, as classify() reads exactly two: 7 would become
    // "107".
    return QLatin1Char('1') + QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
}

ServerMessage classify(const QString &line)
{
    ServerMessage m;
    if (line.isEmpty())
        return m;
    const QChar first = line.at(0);
    if (first == QLatin1Char('0')) {
        int digit = 0;
        // A lone "0" gives an empty code and is Invalid, while "03" is a number of no command and
        // is Ignored.
        if (!toCode(line.mid(1, 1), &digit)) {
            m.kind = ServerMessage::Kind::Invalid;
            return m;
        }
        if (!toCommand(digit, &m.command)) {
            m.kind = ServerMessage::Kind::Ignored;
            return m;
        }
        m.kind = ServerMessage::Kind::Control;
        if (m.command == Command::Message)
            m.text = line.mid(2);
        return m;
    }
    if (first == QLatin1Char('1')) {
        int code = 0;
        if (!toCode(line.mid(1, 2), &code)) {
            m.kind = ServerMessage::Kind::Invalid;
            return m;
        }
        // The code is kept even when it is out of range: "19" is Ignored with code 9. Characters
        // after the second digit are not looked at.
        m.code = code;
        m.kind = code >= FirstTestCode && code <= LastTestCode ? ServerMessage::Kind::TestOrder
                                                               : ServerMessage::Kind::Ignored;
        return m;
    }
    // Lines of the "7" family end here too, so a caller that wants them must test
    // OwnTestLines::isOwnTestLine() itself.
    m.kind = ServerMessage::Kind::Ignored;
    return m;
}

qsizetype LineBuffer::textLength(qsizetype from, qsizetype to) const
{
    // The bound check keeps an empty line from taking the last byte of the line before it.
    if (to > from && m_bytes.at(to - 1) == '\r')
        --to;
    return to - from;
}

void LineBuffer::overflowAt(qsizetype lineStart)
{
    // Complete lines before the over-long one are still delivered.
    m_bytes.truncate(lineStart);
    m_lineStart = lineStart;
    m_overflow = true;
}

void LineBuffer::append(const QByteArray &bytes)
{
    // After an overflow the position in the stream is lost, so further bytes are dropped until
    // clear().
    if (m_overflow || bytes.isEmpty())
        return;
    // Earlier bytes were already searched for LF, so the search starts at the new ones and a line
    // arriving in many pieces is not scanned repeatedly.
    qsizetype from = m_bytes.size();
    m_bytes.append(bytes);
    for (qsizetype lf; (lf = m_bytes.indexOf('\n', from)) >= 0; from = lf + 1) {
        if (textLength(m_lineStart, lf) > MaxLineLength)
            return overflowAt(m_lineStart);
        m_lineStart = lf + 1;
        ++m_lineCount;
    }
    // The unfinished line is measured too, so a sender that omits LF cannot grow the buffer
    // without limit. A CR at its end is not counted yet: 16384 characters and a CR pass, but if
    // another character follows instead of LF, the length is 16386 and overflows.
    if (textLength(m_lineStart, m_bytes.size()) > MaxLineLength)
        overflowAt(m_lineStart);
}

bool LineBuffer::hasLine() const
{
    return m_lineCount > 0;
}

bool LineBuffer::takeLine(QString *text)
{
    QByteArray line;
    if (!takeBytes(&line))
        return false;
    *text = TextFile::decode(line);
    return true;
}

bool LineBuffer::takeBytes(QByteArray *line)
{
    if (m_lineCount == 0)
        return false;
    // A positive m_lineCount guarantees an LF at or after m_head, so the result needs no check.
    const qsizetype lf = m_bytes.indexOf('\n', m_head);
    qsizetype end = lf;
    if (end > m_head && m_bytes.at(end - 1) == '\r')
        --end;
    *line = m_bytes.mid(m_head, end - m_head);
    m_head = lf + 1;
    --m_lineCount;
    // The bytes taken are dropped once they are the larger part, so that taking many short
    // lines never moves the rest again and again.
    if (m_head == m_bytes.size()) {
        m_bytes.clear();
        m_lineStart = m_head = 0;
    } else if (m_head > 4096 && m_head * 2 > m_bytes.size()) {
        m_bytes.remove(0, m_head);
        // Offsets count from the start of m_bytes, so both must move with the removal. With 10000
        // bytes held and m_head at 6000, the remaining 4000 move to the front and m_lineStart
        // drops by 6000.
        m_lineStart -= m_head;
        m_head = 0;
    }
    return true;
}

void LineBuffer::clear()
{
    m_bytes.clear();
    m_head = m_lineStart = m_lineCount = 0;
    m_overflow = false;
}

DiscoveryReply splitDiscoveryReply(const QByteArray &datagram)
{
    const QString text = TextFile::decode(datagram);
    DiscoveryReply r;
    const int sep = text.indexOf(Sep);
    if (sep < 0) {
        r.password = text;
        return r;
    }
    r.address = text.left(sep);
    r.password = text.mid(sep + 1);
    return r;
}

QByteArray discoveryReply(const QString &address, const QString &password)
{
    return TextFile::encode(address + Sep + password);
}

ClientMessage parseClientLine(const QString &line)
{
    using Kind = ClientMessage::Kind;
    ClientMessage m;
    if (line.isEmpty())
        return m;
    const QChar first = line.at(0);
    const QString rest = line.mid(1);
    if (first == QLatin1Char('1')) {
        m.kind = Kind::Login;
        m.name = rest;
        return m;
    }
    if (first == QLatin1Char('2')) {
        QStringList fields = rest.split(Sep);
        // The closing "^" makes split() add an empty field. Just one is removed, so an empty grade
        // before it survives.
        if (rest.endsWith(Sep)) // the line's final "^"
            fields.removeLast();
        if (fields.size() < 7) {
            m.kind = Kind::Malformed;
            m.problem = QStringLiteral("wynik ma mniej niż siedem pól");
            return m;
        }
        const QStringList fixed = fields.mid(fields.size() - 6);
        Result &r = m.result;
        // Counting from the end leaves the surplus to the name: with eight fields left, the last
        // six are fixed and the first two join as "Jan^K".
        r.pupil = fields.mid(0, fields.size() - 6).join(Sep);
        r.title = fixed.at(0);
        r.time = fixed.at(1);
        r.grade = fixed.at(5);
        if (!toCount(fixed.at(2), &r.tasks) || !toCount(fixed.at(3), &r.good) || !toCount(fixed.at(4), &r.bad)) {
            // r refers to m.result, which is partly filled by now; it is emptied so that a
            // malformed line carries no result.
            m.result = Result();
            m.kind = Kind::Malformed;
            m.problem = QStringLiteral("liczby zadań, dobrych i złych odpowiedzi wyniku nie są liczbami");
            return m;
        }
        m.kind = Kind::Result;
        return m;
    }
    if (first == QLatin1Char('3')) {
        static const QString Head = QStringLiteral("Użytkownik^");
        static const QString Solving = QStringLiteral("Obecnie rozwiązuje: ");
        static const QString Idle = QStringLiteral("Obecnie nie rozwiązuje żadnego testu");
        // The last "^" starts the address, so a "^" in the title stays there. When the only "^" is
        // the one closing Head, last is below Head.size() and the line is malformed.
        const int last = rest.lastIndexOf(Sep);
        if (!rest.startsWith(Head) || last < Head.size()) {
            m.kind = Kind::Malformed;
            m.problem = QStringLiteral("nieznana postać odpowiedzi o stan");
            return m;
        }
        const QString state = rest.mid(Head.size(), last - Head.size());
        m.address = rest.mid(last + 1);
        if (state.startsWith(Solving)) {
            m.kind = Kind::Status;
            m.solving = true;
            m.title = state.mid(Solving.size());
        } else if (state == Idle) {
            m.kind = Kind::Status;
        } else {
            m.kind = Kind::Malformed;
            m.problem = QStringLiteral("nieznana postać odpowiedzi o stan");
        }
        return m;
    }
    if (first == QLatin1Char('9')) {
        m.kind = Kind::MissingFile;
        m.report = rest;
        const int title = rest.indexOf(QStringLiteral(" Test: "));
        const int tail = rest.lastIndexOf(QStringLiteral(" brakuje pliku konfiguracyjnego"));
        // The +1 skips the space before "Test: ". When either mark is missing the kind stays
        // MissingFile with an empty title, and the report still holds the whole text.
        if (title >= 0 && tail > title)
            m.title = rest.mid(title + 1, tail - title - 1);
        return m;
    }
    m.kind = Kind::Malformed;
    m.problem = QStringLiteral("nieznany pierwszy znak wiersza");
    return m;
}

QString broadcastGuess(const QString &ownAddress)
{
    int dots = 0;
    for (int i = 0; i < ownAddress.size(); ++i) {
        if (ownAddress.at(i) == QLatin1Char('.') && ++dots == 3)
            return ownAddress.left(i + 1) + QStringLiteral("255");
    }
    // Reached with fewer than three dots: the text is kept whole, so an empty address gives "255".
    return ownAddress + QStringLiteral("255");
}

} // namespace Protocol
