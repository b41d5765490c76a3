#include "protocol.h"

#include "platform/textfile.h"

namespace Protocol {

namespace {
const QLatin1Char Sep('^');

// The code characters as a whole number; false when they are missing or not all digits.
bool toCode(const QString &digits, int *value)
{
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    *value = digits.toInt();
    return true;
}
} // namespace

QString loginLine(const QString &name)
{
    return QStringLiteral("1") + name;
}

QString resultLine(const QString &pupil, const QString &title, const QString &time, int tasks, int good,
                   int bad, const QString &grade)
{
    const QStringList fields = {pupil, title, time, QString::number(tasks), QString::number(good),
                                QString::number(bad), grade};
    return QStringLiteral("2") + fields.join(Sep) + Sep;
}

QString statusLine(bool solving, const QString &title, const QString &address)
{
    if (solving)
        return QStringLiteral("3Użytkownik^Obecnie rozwiązuje: ") + title + Sep + address;
    return QStringLiteral("3Użytkownik^Obecnie nie rozwiązuje żadnego testu^") + address;
}

QString missingFileLine(const QString &pupil, const QString &title)
{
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
    return QLatin1Char('1') + QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
}

ServerMessage classify(const QString &line)
{
    ServerMessage m;
    if (line.isEmpty())
        return m;
    const QChar first = line.at(0);
    if (first == QLatin1Char('0')) {
        int command = 0;
        if (!toCode(line.mid(1, 1), &command)) {
            m.kind = ServerMessage::Kind::Invalid;
            return m;
        }
        m.kind = ServerMessage::Kind::Control;
        m.command = command;
        if (command == 5)
            m.text = line.mid(2);
        return m;
    }
    if (first == QLatin1Char('1')) {
        int code = 0;
        if (!toCode(line.mid(1, 2), &code)) {
            m.kind = ServerMessage::Kind::Invalid;
            return m;
        }
        m.code = code;
        m.kind = code >= FirstTestCode && code <= LastTestCode ? ServerMessage::Kind::TestOrder
                                                               : ServerMessage::Kind::Ignored;
        return m;
    }
    m.kind = ServerMessage::Kind::Ignored;
    return m;
}

void LineBuffer::append(const QByteArray &bytes)
{
    if (m_overflow)
        return;
    m_bytes.append(bytes);
    // Only the part after the last complete line counts towards the limit.
    const int lastLf = m_bytes.lastIndexOf('\n');
    const qsizetype pending = m_bytes.size() - (lastLf + 1);
    if (pending > MaxLineLength) {
        // Complete lines before the over-long one are still delivered.
        m_bytes.truncate(lastLf + 1);
        m_overflow = true;
    }
}

bool LineBuffer::hasLine() const
{
    return m_bytes.contains('\n');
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
    const int lf = m_bytes.indexOf('\n');
    if (lf < 0)
        return false;
    *line = m_bytes.left(lf);
    m_bytes.remove(0, lf + 1);
    if (line->endsWith('\r'))
        line->chop(1);
    return true;
}

void LineBuffer::clear()
{
    m_bytes.clear();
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
        if (rest.endsWith(Sep)) // the line's final "^"
            fields.removeLast();
        if (fields.size() < 7) {
            m.kind = Kind::Malformed;
            m.problem = QStringLiteral("wynik ma mniej niż siedem pól");
            return m;
        }
        const QStringList fixed = fields.mid(fields.size() - 6);
        m.kind = Kind::Result;
        m.result = QStringList{fields.mid(0, fields.size() - 6).join(Sep)} + fixed;
        return m;
    }
    if (first == QLatin1Char('3')) {
        static const QString Head = QStringLiteral("Użytkownik^");
        static const QString Solving = QStringLiteral("Obecnie rozwiązuje: ");
        static const QString Idle = QStringLiteral("Obecnie nie rozwiązuje żadnego testu");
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
    return ownAddress + QStringLiteral("255");
}

} // namespace Protocol
