#include "resultstore.h"

#include "platform/sharedfile.h"
#include "platform/textfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif
#include <unistd.h>
#endif

// What a results file was when it was read: the same file, length and change time mean the
// same records.
struct FileStamp
{
    QString path;
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileStamp &o) const
    {
        return path == o.path && size == o.size && modified == o.modified && device == o.device && inode == o.inode;
    }
};

struct ResultStore::Data
{
    QByteArray bytes;
    std::vector<qint64> recordStart; // one per record, then the end of the file
    int count = 0;
    FileStamp stamp; // of the file read; empty for bytes given
    // Filled at a column's first sort, kept for the two columns sorted last (4 bytes a record
    // each); the viewer sorts on one thread.
    mutable std::array<std::vector<int>, ColumnCount> ranks;
    mutable std::vector<int> ranked; // the columns with ranks, the last sorted last
};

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

// Work split over the processor's cores in `parts` pieces; small work on this thread alone.
template <typename Work> void inParallel(int parts, Work work)
{
    if (parts <= 1) {
        work(0);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(size_t(parts - 1));
    for (int p = 1; p < parts; ++p)
        threads.emplace_back(work, p);
    work(0);
    for (std::thread &t : threads)
        t.join();
}

int partsFor(qint64 amount, qint64 perPart)
{
    const int cores = std::clamp(QThread::idealThreadCount(), 1, 16);
    return int(std::clamp<qint64>(amount / perPart, 1, cores));
}

// Eight bytes at a time: a bit 7 set in each byte that is a line feed.
inline quint64 lineFeedsIn(const char *p)
{
    quint64 w;
    std::memcpy(&w, p, 8);
    const quint64 x = w ^ 0x0A0A0A0A0A0A0A0AULL;
    const quint64 t = ((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | x;
    return ~t & 0x8080808080808080ULL;
}

// The number of bytes with bit 7 set in such a mask (one bit per byte: no popcount needed).
inline int bytesMarked(quint64 m)
{
    return int(((m >> 7) * 0x0101010101010101ULL) >> 56);
}

qint64 countLineFeeds(const char *p, qint64 n)
{
    qint64 count = 0;
    qint64 i = 0;
    for (; i + 8 <= n; i += 8)
        count += bytesMarked(lineFeedsIn(p + i));
    for (; i < n; ++i)
        count += p[i] == '\n';
    return count;
}

// Calls found(position after it) for the line feeds of p[0, n) whose number, counted from
// `line` (the number of line feeds before p), is a multiple of seven.
template <typename Found> void everySeventhLineFeed(const char *p, qint64 n, qint64 line, Found found)
{
    qint64 i = 0;
    qint64 next = (line / 7 + 1) * 7; // the count of line feeds at which a record ends
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    for (; i + 8 <= n; i += 8) {
        quint64 m = lineFeedsIn(p + i);
        if (!m)
            continue;
        const int here = bytesMarked(m);
        if (line + here < next) {
            line += here;
            continue;
        }
        while (m) {
            const int bit = qCountTrailingZeroBits(m);
            m &= m - 1;
            if (++line == next) {
                found(i + bit / 8 + 1);
                next += 7;
            }
        }
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == '\n' && ++line == next) {
            found(i + 1);
            next += 7;
        }
    }
}

// Where each record of the bytes begins, counting lines from the start in parallel pieces.
void indexRecords(ResultStore::Data &d, const std::vector<qint64> &lineFeedsInPart, qint64 partSize)
{
    const char *data = d.bytes.constData();
    const qint64 size = d.bytes.size();
    const int parts = int(lineFeedsInPart.size());
    std::vector<qint64> before(size_t(parts) + 1, 0); // line feeds before each part
    for (int p = 0; p < parts; ++p)
        before[size_t(p + 1)] = before[size_t(p)] + lineFeedsInPart[size_t(p)];
    const qint64 lineFeeds = before[size_t(parts)];
    const qint64 whole = lineFeeds / 7; // records ending with their seventh line feed
    d.recordStart.assign(size_t(whole + 1), 0);
    inParallel(parts, [&](int p) {
        const qint64 from = p * partSize;
        const qint64 to = std::min(size, from + partSize);
        size_t slot = size_t(before[size_t(p)] / 7) + 1;
        everySeventhLineFeed(data + from, to - from, before[size_t(p)],
                             [&](qint64 after) { d.recordStart[slot++] = from + after; });
    });
    // Lines after the last whole record (a record cut short, a last line without its line
    // feed) make one more record.
    if (d.recordStart.back() < size)
        d.recordStart.push_back(size);
    d.count = int(d.recordStart.size() - 1);
}

void index(ResultStore::Data &d)
{
    const qint64 size = d.bytes.size();
    const int parts = partsFor(size, 4 << 20);
    const qint64 partSize = (size + parts - 1) / std::max(parts, 1) + 1;
    std::vector<qint64> counts(size_t(parts), 0);
    inParallel(parts, [&](int p) {
        const qint64 from = std::min(size, p * partSize);
        counts[size_t(p)] = countLineFeeds(d.bytes.constData() + from, std::min(size, from + partSize) - from);
    });
    indexRecords(d, counts, partSize);
}

FileStamp stampOf(const QString &path, QFile *open)
{
    FileStamp s;
    s.path = QFileInfo(path).absoluteFilePath();
#ifndef Q_OS_WIN
    struct stat st {};
    const int got = open ? ::fstat(open->handle(), &st) : ::stat(QFile::encodeName(path).constData(), &st);
    if (got != 0)
        return s;
    s.size = st.st_size;
    s.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.device = st.st_dev;
    s.inode = st.st_ino;
#else
    Q_UNUSED(open);
    const QFileInfo info(path);
    if (!info.exists())
        return s;
    s.size = info.size();
    s.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return s;
}

// Records read before that a later load may take: those still held by someone, and those
// handed over for the next load.
struct Recent
{
    std::mutex lock;
    std::weak_ptr<const ResultStore::Data> held;
    std::shared_ptr<const ResultStore::Data> handedOver;
};
Recent &recent()
{
    static Recent r;
    return r;
}

// Reads the open file into the data's buffer, in parallel pieces that count their line feeds
// while they are fresh in the cache.
bool readIndexed(QFile &f, qint64 size, ResultStore::Data &d, QString *error)
{
    d.bytes = QByteArray(size, Qt::Uninitialized);
    char *data = d.bytes.data();
#ifdef Q_OS_LINUX
    // Large pages for the buffer where the system offers them: a few faults instead of one per
    // 4 KB page.
    const quintptr page = quintptr(::sysconf(_SC_PAGESIZE));
    const quintptr first = (quintptr(data) + page - 1) & ~(page - 1);
    const quintptr last = (quintptr(data) + quintptr(size)) & ~(page - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
#ifndef Q_OS_WIN
    const int parts = partsFor(size, 4 << 20);
    const qint64 partSize = (size + parts - 1) / std::max(parts, 1) + 1;
    std::vector<qint64> counts(size_t(parts), 0);
    std::vector<int> failed(size_t(parts), 0);
    const int fd = f.handle();
    inParallel(parts, [&](int p) {
        const qint64 from = std::min(size, p * partSize);
        const qint64 to = std::min(size, from + partSize);
        for (qint64 at = from; at < to;) {
            const ssize_t got = ::pread(fd, data + at, size_t(std::min<qint64>(to - at, 1 << 20)), off_t(at));
            if (got <= 0) {
                failed[size_t(p)] = got < 0 ? errno : EIO;
                if (got < 0 && errno == EINTR)
                    continue;
                return;
            }
            counts[size_t(p)] += countLineFeeds(data + at, got);
            at += got;
        }
    });
    for (int e : failed) {
        if (e != 0) {
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(e));
            return false;
        }
    }
    indexRecords(d, counts, partSize);
    return true;
#else
    if (f.read(data, size) != size) {
        if (error)
            *error = f.errorString();
        return false;
    }
    index(d);
    return true;
#endif
}
} // namespace

bool ResultStore::load(const QString &path, QString *error)
{
    auto d = std::make_shared<Data>();
    m_data = d;
    const FileStamp now = stampOf(path, nullptr);
    if (now.size < 0) {
        if (QFileInfo::exists(path)) {
            if (error)
                *error = QStringLiteral("nie można odczytać pliku");
            return false;
        }
        d->recordStart = {0};
        return true; // missing: no records
    }
    {
        Recent &r = recent();
        std::lock_guard<std::mutex> hold(r.lock);
        std::shared_ptr<const Data> before = r.handedOver ? r.handedOver : r.held.lock();
        r.handedOver.reset();
        if (before && before->stamp == now) {
            m_data = before;
            return true;
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // An append under way ends first; should a program hold the lock far longer, the file is
    // read all the same (at worst with a last record cut short).
    SharedFile::lock(f, SharedFile::Lock::Shared, 3000);
    d->stamp = stampOf(path, &f);
    if (!readIndexed(f, f.size(), *d, error)) {
        m_data = std::make_shared<Data>();
        std::const_pointer_cast<Data>(m_data)->recordStart = {0};
        return false;
    }
    Recent &r = recent();
    std::lock_guard<std::mutex> hold(r.lock);
    r.held = m_data;
    return true;
}

void ResultStore::setBytes(QByteArray bytes)
{
    auto d = std::make_shared<Data>();
    d->bytes = std::move(bytes);
    index(*d);
    m_data = d;
}

void ResultStore::keepForNextLoad(const ResultStore &store)
{
    Recent &r = recent();
    std::lock_guard<std::mutex> hold(r.lock);
    r.handedOver = store.m_data && store.m_data->stamp.size >= 0 ? store.m_data : nullptr;
}

int ResultStore::count() const
{
    return m_data ? m_data->count : 0;
}

const QByteArray &ResultStore::bytes() const
{
    static const QByteArray none;
    return m_data ? m_data->bytes : none;
}

QByteArrayView ResultStore::field(int record, int column) const
{
    if (!m_data || record < 0 || record >= m_data->count || column < 0 || column >= ColumnCount)
        return {};
    const char *data = m_data->bytes.constData();
    const char *p = data + m_data->recordStart[size_t(record)];
    const char *end = data + m_data->recordStart[size_t(record) + 1];
    for (int c = 0; c < column; ++c) {
        const void *lf = std::memchr(p, '\n', size_t(end - p));
        if (!lf)
            return {}; // a record cut short: its missing lines are empty
        p = static_cast<const char *>(lf) + 1;
    }
    const void *lf = std::memchr(p, '\n', size_t(end - p));
    const char *stop = lf ? static_cast<const char *>(lf) : end;
    if (lf && stop > p && stop[-1] == '\r')
        --stop;
    return QByteArrayView(p, stop - p);
}

QString ResultStore::text(int record, int column) const
{
    const QByteArrayView f = field(record, column);
    return TextFile::decode(QByteArray::fromRawData(f.data(), f.size()));
}

qsizetype ResultStore::recordStart(int record) const
{
    return m_data->recordStart[size_t(record)];
}

qsizetype ResultStore::recordEnd(int record) const
{
    return m_data->recordStart[size_t(record) + 1];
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
    std::vector<int> rows(static_cast<size_t>(count()));
    for (int i = 0; i < count(); ++i)
        rows[size_t(i)] = i;
    sortBy(&rows, column);
    return rows;
}

namespace {
quint64 hashOf(QByteArrayView v)
{
    // Distinct texts are told apart by this 64-bit hash with the length: two different names
    // of one file sharing both is as likely as a cosmic ray.
    quint64 h = 0x9E3779B97F4A7C15ULL ^ quint64(v.size());
    const char *p = v.data();
    qsizetype n = v.size();
    while (n >= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
        p += 8;
        n -= 8;
    }
    quint64 w = 0;
    if (n > 0) // an empty text may have no bytes at all
        std::memcpy(&w, p, size_t(n));
    h = (h ^ w ^ (quint64(n) << 56)) * 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 29;
    h *= 0xFF51AFD7ED558CCDULL;
    return h ^ (h >> 32);
}

// Which of `parts` tables a hash goes to: its top bits scaled (no division).
inline int partOf(quint64 hash, int parts)
{
    return int(((hash >> 32) * quint64(parts)) >> 32);
}

// The first eight bytes of a text as the sort folds them, as one number in their order.
quint64 foldedPrefix(QByteArrayView v)
{
    const auto &fold = foldTable();
    quint64 k = 0;
    for (int i = 0; i < 8; ++i)
        k = (k << 8) | (i < v.size() ? fold[static_cast<unsigned char>(v[i])] : 0);
    return k;
}
} // namespace

const std::vector<int> &ResultStore::ranks(int column) const
{
    std::vector<int> &rank = m_data->ranks[size_t(column)];
    std::vector<int> &ranked = m_data->ranked;
    ranked.erase(std::remove(ranked.begin(), ranked.end(), column), ranked.end());
    ranked.push_back(column);
    if (!rank.empty() || m_data->count == 0)
        return rank;
    if (ranked.size() > 2) {
        m_data->ranks[size_t(ranked.front())] = std::vector<int>();
        ranked.erase(ranked.begin());
    }
    const int n = m_data->count;
    // Each record's text hashed, in parallel.
    std::vector<quint64> hashes(static_cast<size_t>(n));
    const int parts = partsFor(n, 50000);
    inParallel(parts, [&](int p) {
        const int from = int(qint64(n) * p / parts);
        const int to = int(qint64(n) * (p + 1) / parts);
        for (int r = from; r < to; ++r)
            hashes[size_t(r)] = hashOf(field(r, column));
    });
    // The distinct texts, each with the first record that holds it: the hashes are split by
    // their top bits into parts, each part's table built by a thread of its own (small enough
    // to stay in the processor's cache).
    struct Slot
    {
        quint64 hash;
        int distinct; // within the part; -1: empty
    };
    const int tables = partsFor(n, 50000);
    std::vector<std::vector<int>> firstOfPart(static_cast<size_t>(tables));
    std::vector<int> distinctOf(static_cast<size_t>(n));
    inParallel(tables, [&](int part) {
        std::vector<int> &first = firstOfPart[size_t(part)];
        size_t capacity = 1024;
        std::vector<Slot> table(capacity, Slot {0, -1});
        for (int r = 0; r < n; ++r) {
            const quint64 h = hashes[size_t(r)];
            if (partOf(h, tables) != part)
                continue;
            if (first.size() * 2 >= capacity) {
                capacity *= 4;
                std::vector<Slot> bigger(capacity, Slot {0, -1});
                for (const Slot &s : table) {
                    if (s.distinct < 0)
                        continue;
                    size_t at = size_t(s.hash) & (capacity - 1);
                    while (bigger[at].distinct >= 0)
                        at = (at + 1) & (capacity - 1);
                    bigger[at] = s;
                }
                table.swap(bigger);
            }
            size_t at = size_t(h) & (capacity - 1);
            while (table[at].distinct >= 0 && table[at].hash != h)
                at = (at + 1) & (capacity - 1);
            if (table[at].distinct < 0) {
                table[at] = Slot {h, int(first.size())};
                first.push_back(r);
            }
            distinctOf[size_t(r)] = table[at].distinct;
        }
    });
    // One numbering of the distinct texts over all parts.
    std::vector<int> partStart(size_t(tables) + 1, 0);
    for (int part = 0; part < tables; ++part)
        partStart[size_t(part) + 1] = partStart[size_t(part)] + int(firstOfPart[size_t(part)].size());
    std::vector<int> firstRecord;
    firstRecord.reserve(size_t(partStart.back()));
    for (const std::vector<int> &first : firstOfPart)
        firstRecord.insert(firstRecord.end(), first.begin(), first.end());
    firstOfPart = {};
    inParallel(parts, [&](int p) {
        const int from = int(qint64(n) * p / parts);
        const int to = int(qint64(n) * (p + 1) / parts);
        for (int r = from; r < to; ++r)
            distinctOf[size_t(r)] += partStart[size_t(partOf(hashes[size_t(r)], tables))];
    });
    hashes = {};
    // The distinct texts in order: by their first 24 bytes as the sort folds them (three
    // numbers, compared without reaching into the file), then whole where those are equal.
    struct Key
    {
        quint64 prefix[3];
        QByteArrayView text;
    };
    std::vector<Key> keys(firstRecord.size());
    const int keyParts = partsFor(qint64(keys.size()), 20000);
    inParallel(keyParts, [&](int p) {
        const size_t from = keys.size() * size_t(p) / size_t(keyParts);
        const size_t to = keys.size() * size_t(p + 1) / size_t(keyParts);
        for (size_t k = from; k < to; ++k) {
            const QByteArrayView t = field(firstRecord[k], column);
            keys[k].text = t;
            for (int w = 0; w < 3; ++w)
                keys[k].prefix[w] = foldedPrefix(t.size() > 8 * w ? t.sliced(8 * w) : QByteArrayView());
        }
    });
    std::vector<int> order(keys.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    const auto less = [&](int a, int b) {
        const Key &x = keys[size_t(a)];
        const Key &y = keys[size_t(b)];
        for (int w = 0; w < 3; ++w) {
            if (x.prefix[w] != y.prefix[w])
                return x.prefix[w] < y.prefix[w];
        }
        if (x.text.size() <= 24 || y.text.size() <= 24)
            return x.text.size() < y.text.size();
        return compare(x.text.sliced(24), y.text.sliced(24)) < 0;
    };
    std::sort(order.begin(), order.end(), less);
    // Texts that compare equal (they differ in the case of a to z) share a rank.
    std::vector<int> rankOfDistinct(keys.size());
    int r = -1;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || less(order[k - 1], order[k]))
            ++r;
        rankOfDistinct[size_t(order[k])] = r;
    }
    rank.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        rank[size_t(i)] = rankOfDistinct[size_t(distinctOf[size_t(i)])];
    return rank;
}

void ResultStore::sortBy(std::vector<int> *rows, int column) const
{
    if (rows->empty() || column < 0 || column >= ColumnCount)
        return;
    // Rows ordered by the rank of their text in one stable counting pass.
    const std::vector<int> &rank = ranks(column);
    int top = 0;
    for (int row : *rows)
        top = std::max(top, rank[size_t(row)]);
    std::vector<int> start(size_t(top) + 2, 0);
    for (int row : *rows)
        ++start[size_t(rank[size_t(row)]) + 1];
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<int> sorted(rows->size());
    for (int row : *rows)
        sorted[size_t(start[size_t(rank[size_t(row)])]++)] = row;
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
    for (int r = 0; r < count(); ++r) {
        for (int c = 0; c < ColumnCount; ++c)
            out += indent + QString::fromUtf8(captions[c]) + text(r, c) + QLatin1Char('\n');
        out += indent + QString(31, QLatin1Char('-')) + QLatin1Char('\n');
    }
    return out;
}
