#include "resultstore.h"

#include "platform/textfile.h"

#include <QFile>
#include <QHash>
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
    // A column holds few different texts (tests, grades, counts, a class's names): each text is
    // ranked once, then the rows are ordered by rank in one stable counting pass.
    QHash<QByteArrayView, int> index;
    std::vector<QByteArrayView> distinct;
    std::vector<int> textOf(rows->size());
    for (size_t i = 0; i < rows->size(); ++i) {
        const QByteArrayView f = field((*rows)[i], column);
        auto it = index.constFind(f);
        if (it == index.constEnd()) {
            it = index.insert(f, int(distinct.size()));
            distinct.push_back(f);
        }
        textOf[i] = it.value();
    }
    std::vector<int> byText(distinct.size());
    for (size_t k = 0; k < byText.size(); ++k)
        byText[k] = int(k);
    std::sort(byText.begin(), byText.end(),
              [&](int a, int b) { return compare(distinct[size_t(a)], distinct[size_t(b)]) < 0; });
    // Texts that compare equal (they differ in the case of a to z) share a rank.
    std::vector<int> rank(distinct.size());
    int r = -1;
    for (size_t k = 0; k < byText.size(); ++k) {
        if (k == 0 || compare(distinct[size_t(byText[k - 1])], distinct[size_t(byText[k])]) != 0)
            ++r;
        rank[size_t(byText[k])] = r;
    }
    std::vector<int> start(size_t(r + 2), 0);
    for (int t : textOf)
        ++start[size_t(rank[size_t(t)] + 1)];
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<int> sorted(rows->size());
    for (size_t i = 0; i < rows->size(); ++i)
        sorted[size_t(start[size_t(rank[size_t(textOf[i])])]++)] = (*rows)[i];
    rows->swap(sorted);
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
