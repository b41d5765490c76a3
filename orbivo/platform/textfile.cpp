#include "textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

namespace {
QTextCodec *codec()
{
    static QTextCodec *c = QTextCodec::codecForName("Windows-1250");
    return c;
}

QByteArray joinLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        out += TextFile::encode(line);
        out += "\r\n";
    }
    return out;
}
} // namespace

namespace TextFile {

QString decode(const QByteArray &bytes)
{
    return codec() ? codec()->toUnicode(bytes) : QString::fromLatin1(bytes);
}

QByteArray encode(const QString &text)
{
    return codec() ? codec()->fromUnicode(text) : text.toLatin1();
}

bool decodeText(const QByteArray &bytes, QString *text)
{
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F || b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98)
            return false;
    }
    *text = decode(bytes);
    return true;
}

QStringList splitLines(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = bytes.size();
        qsizetype stop = end;
        if (!last && stop > start && bytes.at(stop - 1) == '\r')
            --stop;
        lines.append(decode(bytes.mid(start, stop - start)));
        start = end + 1;
    }
    return lines;
}

bool readLines(const QString &path, QStringList *lines, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    *lines = splitLines(f.readAll());
    return true;
}

QString firstLine(const QString &path)
{
    QStringList lines;
    if (!readLines(path, &lines) || lines.isEmpty())
        return QString();
    return lines.first();
}

bool writeLines(const QString &path, const QStringList &lines, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = joinLines(lines);
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

bool appendLines(const QString &path, const QStringList &lines, QString *error)
{
    // Unbuffered: the lines go to the file in one write, and a write that stops half-way can be
    // cut back at once (a buffered file would try to write its buffer again and keep the tail).
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const qint64 before = f.size();
    const QByteArray bytes = joinLines(lines);
    if (f.write(bytes) == bytes.size())
        return true;
    const QString reason = f.errorString();
    // Never leave half a record behind.
    const bool rolledBack = f.resize(before);
    if (error)
        *error = rolledBack ? reason : reason + QStringLiteral(" (") + f.errorString() + QLatin1Char(')');
    return false;
}

} // namespace TextFile
