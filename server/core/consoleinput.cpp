#include "consoleinput.h"

namespace {
// The line without its CR; false when it is too long.
bool lineText(QByteArray line, QString *text)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.size() > ConsoleInput::MaxLength)
        return false;
    *text = QString::fromUtf8(line);
    return true;
}
} // namespace

QStringList ConsoleInput::feed(const QByteArray &bytes, int *skipped)
{
    QStringList lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', from);
        const qsizetype end = lf < 0 ? bytes.size() : lf;
        if (!m_skipping) {
            m_pending.append(bytes.constData() + from, end - from);
            if (m_pending.size() > MaxLength + 1) { // the CR before the LF may still come
                m_pending.clear();
                m_skipping = true;
                ++*skipped;
            }
        }
        if (lf < 0)
            break;
        QString text;
        if (!m_skipping) {
            if (lineText(m_pending, &text))
                lines << text;
            else
                ++*skipped;
        }
        m_pending.clear();
        m_skipping = false;
        from = lf + 1;
    }
    return lines;
}

QStringList ConsoleInput::finish()
{
    QStringList lines;
    QString text;
    if (!m_skipping && !m_pending.isEmpty() && lineText(m_pending, &text))
        lines << text;
    m_pending.clear();
    m_skipping = false;
    return lines;
}
