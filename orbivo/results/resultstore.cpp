#include "resultstore.h"

#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// Letters A to Z folded to a to z; every other byte (the Polish letters included) as it is.
const std::array<unsigned char, 256> &foldTable()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t {};
        for (int i = 0; i < 256; ++i)
            t[i] = (i >= 'A' && i <= 'Z') ? static_cast<unsigned char>(i + 32) : static_cast<unsigned char>(i);
        return t;
    }();
    return table;
}
} // namespace

bool ResultStore::load(const QString &path, QString *error)
{
    QByteArray bytes;
    if (!TextFile::readBytes(path, &bytes, error)) {
        setBytes(QByteArray());
        return false;
    }
    setBytes(std::move(bytes));
    return true;
}

void ResultStore::setBytes(QByteArray bytes)
{
    m_bytes = std::move(bytes);
    m_lineStart.clear();
    const char *data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    m_lineStart.reserve(size_t(size / 8 + 2));
    qsizetype at = 0;
    while (at < size) {
        m_lineStart.push_back(at);
        const void *lf = std::memchr(data + at, '\n', size_t(size - at));
        at = lf ? static_cast<const char *>(lf) - data + 1 : size + 1;
    }
    // A last line without a line feed ends at the end of the file.
    m_lineStart.push_back(size > 0 && data[size - 1] != '\n' ? size + 1 : size);
    const qsizetype lines = qsizetype(m_lineStart.size()) - 1;
    m_count = int((lines + ColumnCount - 1) / ColumnCount);
}

QByteArrayView ResultStore::field(int record, int column) const
{
    const qsizetype line = qsizetype(record) * ColumnCount + column;
    if (record < 0 || column < 0 || column >= ColumnCount || line + 1 >= qsizetype(m_lineStart.size()))
        return {};
    const qsizetype start = m_lineStart[size_t(line)];
    qsizetype end = m_lineStart[size_t(line + 1)] - 1; // the line feed, or the end of the file
    if (end > start && m_bytes.at(end - 1) == '\r')
        --end;
    return QByteArrayView(m_bytes.constData() + start, end - start);
}

QString ResultStore::text(int record, int column) const
{
    const QByteArrayView f = field(record, column);
    return TextFile::decode(QByteArray::fromRawData(f.data(), f.size()));
}

qsizetype ResultStore::recordStart(int record) const
{
    return m_lineStart[size_t(qsizetype(record) * ColumnCount)];
}

qsizetype ResultStore::recordEnd(int record) const
{
    const qsizetype next = std::min(qsizetype(record + 1) * ColumnCount, qsizetype(m_lineStart.size()) - 1);
    return std::min(m_lineStart[size_t(next)], m_bytes.size());
}

int ResultStore::compare(QByteArrayView a, QByteArrayView b)
{
    const auto &fold = foldTable();
    const qsizetype n = std::min(a.size(), b.size());
    const auto *pa = reinterpret_cast<const unsigned char *>(a.data());
    const auto *pb = reinterpret_cast<const unsigned char *>(b.data());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(fold[pa[i]]) - int(fold[pb[i]]);
        if (d != 0)
            return d;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::vector<int> ResultStore::sortedBy(int column) const
{
    std::vector<int> rows(static_cast<size_t>(m_count));
    for (int i = 0; i < m_count; ++i)
        rows[size_t(i)] = i;
    sortBy(&rows, column);
    return rows;
}

void ResultStore::sortBy(std::vector<int> *rows, int column) const
{
    // Fields with the same first eight folded bytes are compared in full; the rest by one
    // number, which keeps the sort of a large file quick.
    struct Keyed
    {
        quint64 key;
        int row;
    };
    const auto &fold = foldTable();
    std::vector<Keyed> keyed(rows->size());
    for (size_t i = 0; i < rows->size(); ++i) {
        const QByteArrayView f = field((*rows)[i], column);
        quint64 key = 0;
        for (qsizetype k = 0; k < 8; ++k)
            key = (key << 8) | (k < f.size() ? fold[static_cast<unsigned char>(f[k])] : 0u);
        keyed[i] = {key, (*rows)[i]};
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        if (a.key != b.key)
            return a.key < b.key;
        return compare(field(a.row, column), field(b.row, column)) < 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        (*rows)[i] = keyed[i].row;
}

QByteArray ResultStore::recordsAsFile(const std::vector<int> &rows) const
{
    QByteArray out;
    qsizetype size = 0;
    for (int r : rows)
        size += recordEnd(r) - recordStart(r) + 2 * ColumnCount;
    out.reserve(size);
    for (int r : rows) {
        for (int c = 0; c < ColumnCount; ++c) {
            const QByteArrayView f = field(r, c);
            out.append(f.data(), f.size());
            out.append("\r\n", 2);
        }
    }
    return out;
}

QString ResultStore::report() const
{
    static const QString header = QString(8, QLatin1Char(' '));
    static const QString indent = QString(10, QLatin1Char(' '));
    static const char *const captions[ColumnCount] = {
        "Użytkownik: ",     "Nazwa testu: ",         "Czas wykonywania testu: ", "W sumie zadań: ",
        "Dobrych odpowiedzi: ", "Złych odpowiedzi: ", "Ocena: "};
    QString out;
    out += header + QStringLiteral("Orbivo [KLIENT]\n");
    out += header + QStringLiteral("Wyniki zapisanych testów\n");
    out += header + QString(28, QLatin1Char('-')) + QLatin1Char('\n');
    for (int r = 0; r < m_count; ++r) {
        for (int c = 0; c < ColumnCount; ++c)
            out += indent + QString::fromUtf8(captions[c]) + text(r, c) + QLatin1Char('\n');
        out += indent + QString(31, QLatin1Char('-')) + QLatin1Char('\n');
    }
    return out;
}
