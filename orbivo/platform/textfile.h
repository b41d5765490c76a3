#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files of Orbivo: Windows-1250 (Polish letters), lines ended by CR LF. A last line
// without CR LF counts as a line. Files rewritten whole are written atomically; the results
// file is appended to and flushed.
namespace TextFile {

QString decode(const QByteArray &bytes);
QByteArray encode(const QString &text);
// Decodes bytes that must be text: false when a byte has no meaning in cp1250 (0x81, 0x83,
// 0x88, 0x90, 0x98) or is a control character other than the tab.
bool decodeText(const QByteArray &bytes, QString *text);

// Splits cp1250 bytes into lines at LF, dropping one CR before each LF.
QStringList splitLines(const QByteArray &bytes);

// Reads every line of a file. False (with a reason in *error) when it cannot be opened.
bool readLines(const QString &path, QStringList *lines, QString *error = nullptr);

// The first line of a file, or an empty string when the file is missing or empty.
QString firstLine(const QString &path);

// Rewrites a file whole (each line ended by CR LF); the old contents stay until the new are
// safely written.
bool writeLines(const QString &path, const QStringList &lines, QString *error = nullptr);

// Appends lines (each ended by CR LF) in one write; creates the file when missing. On failure
// nothing of the new lines stays behind.
bool appendLines(const QString &path, const QStringList &lines, QString *error = nullptr);

} // namespace TextFile
