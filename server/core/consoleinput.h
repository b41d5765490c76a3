#pragma once
// The headless server's standard input cut into command lines. A line may be at most MaxLength
// bytes: a longer one is skipped to its end and counted, never held growing.

#include <QByteArray>
#include <QStringList>

class ConsoleInput
{
public:
    static constexpr qsizetype MaxLength = 4096;

    // Takes the bytes that came; returns the lines they complete (LF or CR LF, UTF-8). Every
    // over-long line skipped adds one to *skipped.
    QStringList feed(const QByteArray &bytes, int *skipped);
    // The end of the input: the last line, when it had no LF.
    QStringList finish();

private:
    QByteArray m_pending;
    bool m_skipping = false; // inside an over-long line
};
