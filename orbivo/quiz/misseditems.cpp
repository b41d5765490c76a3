/*
 * Keeps, for one pupil, a list of the names answered wrongly, stored as a tab-separated text file
 * in a given folder. remember() is the full path after a test: load() reads and checks the file,
 * record() merges the judged answers into m_items, and save() replaces the file. maps() and
 * forReview() only read the list and pick what to practise. load() also sets m_oldFile, which
 * save() needs to remove a file with the older kind of name, so load() has to come first.
 */
#include "misseditems.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <algorithm>

namespace {

// Must match the first line of a file exactly, apart from space at its ends; any change here makes
// existing files count as damaged.
const QByteArray Header = "Orbivo: do powtórki 1";

// Makes a name fit for a file name: "Łódź 2" becomes "Lodz_2", and a run of other characters gives
// a single underscore. Different names can give the same result, so the callers add a digest or
// checksum.
QString plainLetters(const QString &name)
{
    // The two strings are matched by position, so a letter added to one needs its partner at the
    // same place in the other.
    static const QString from = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    static const QString to = QStringLiteral("acelnoszzACELNOSZZ");
    QString out;
    for (QChar c : name) {
        const int i = from.indexOf(c);
        if (i >= 0)
            c = to.at(i);
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out += c;
        else if (!out.endsWith(QLatin1Char('_')))
            out += QLatin1Char('_');
    }
    return out.left(40);
}

// Fields are separated by tabs; a tab or line break cannot stand in a name of a test.
QString clean(const QString &field)
{
    QString f = field;
    f.replace(QLatin1Char('\t'), QLatin1Char(' '));
    f.replace(QLatin1Char('\n'), QLatin1Char(' '));
    f.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return f;
}

} // namespace

// Applied to each name read from a file, so an item stored as "Jez. Mamry" is matched by later
// answers for "Jezioro Mamry" and is saved under that name. Only whole, exact names are replaced;
// others come back unchanged.
QString MissedItems::currentName(const QString &name)
{
    // Lakes, ranges and rivers are written one way in every shipped test.
    static const QHash<QString, QString> renamed = {
        {QStringLiteral("Jez. Śniardwy"), QStringLiteral("Jezioro Śniardwy")},
        {QStringLiteral("Jez. Mamry"), QStringLiteral("Jezioro Mamry")},
        {QStringLiteral("Jez. Łebsko"), QStringLiteral("Jezioro Łebsko")},
        {QStringLiteral("Jez. Gopło"), QStringLiteral("Jezioro Gopło")},
        {QStringLiteral("Jez. Drawsko"), QStringLiteral("Jezioro Drawsko")},
        {QStringLiteral("Jez. Ładoga"), QStringLiteral("Jezioro Ładoga")},
        {QStringLiteral("Jez. Onega"), QStringLiteral("Jezioro Onega")},
        {QStringLiteral("Jez. Wener"), QStringLiteral("Jezioro Wener")},
        {QStringLiteral("G. Betyckie"), QStringLiteral("Góry Betyckie")},
        {QStringLiteral("G. Dynarskie"), QStringLiteral("Góry Dynarskie")},
        {QStringLiteral("G. Skandynawskie"), QStringLiteral("Góry Skandynawskie")},
        {QStringLiteral("G. Świętokrzyskie"), QStringLiteral("Góry Świętokrzyskie")},
        {QStringLiteral("rzeka Ob"), QStringLiteral("Ob")},
        {QStringLiteral("Rz. Św. Wawrzyńca"), QStringLiteral("Święty Wawrzyniec")},
        {QStringLiteral("Denali"), QStringLiteral("Denali (McKinley)")},
    };
    return renamed.value(name, name);
}

// The digest is taken from the name exactly as given, so names that differ only in accents, case
// or spaces get separate files. Changing this rule would leave existing files unfound.
QString MissedItems::fileNameFor(const QString &pupil)
{
    const QByteArray digest = QCryptographicHash::hash(pupil.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("Powtorki_%1_%2.dat").arg(plainLetters(pupil), QString::fromLatin1(digest.left(32)));
}

// The checksum has only 16 bits, written as four hex digits (0x2f gives 002f), so unlike the
// digest it can't be relied on to tell pupils apart.
QString MissedItems::oldFileNameFor(const QString &pupil)
{
    const quint16 sum = qChecksum(pupil.toUtf8());
    return QStringLiteral("Powtorki_%1_%2.dat").arg(plainLetters(pupil)).arg(sum, 4, 16, QLatin1Char('0'));
}

// Items are appended as they are parsed, so after Damaged the list may hold the lines before the
// bad one; use it only when the result is Ours. A file that can't be opened also counts as
// Damaged.
MissedItems::FileOwner MissedItems::readFile(const QString &path, QList<MissedItem> *items) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileOwner::Damaged;
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    if (lines.size() < 2 || lines.at(0).trimmed() != Header)
        return FileOwner::Damaged;
    const QString owner = QString::fromUtf8(lines.at(1)).trimmed();
    if (!owner.startsWith(QStringLiteral("uczeń\t")))
        return FileOwner::Damaged;
    // The name is cleaned and trimmed just as save() writes it; otherwise a pupil whose name holds
    // a tab would not be recognised as the owner.
    if (owner != QStringLiteral("uczeń\t") + clean(m_pupil).trimmed())
        return FileOwner::OtherPupil;
    for (int i = 2; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i)).remove(QLatin1Char('\r'));
        // save() ends each line with a line feed, so the split leaves an empty last piece.
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        MissedItem item;
        bool n1 = false, n2 = false, n3 = false;
        if (f.size() == 6) {
            item.test = f.at(0);
            item.marker = f.at(1).toInt(&n1);
            item.name = MissedItems::currentName(f.at(2));
            item.map = f.at(3);
            item.misses = f.at(4).toInt(&n2);
            item.lastMissed = f.at(5).toLongLong(&n3);
        }
        // One bad line rejects the whole file, so that a later save can't silently drop what was
        // not understood. Without six fields the three flags stay false and the line fails here.
        if (!(n1 && n2 && n3 && !item.test.isEmpty() && !item.name.isEmpty() && !item.map.isEmpty()
              && item.marker >= 1 && item.marker <= 17 && item.misses >= 1))
            return FileOwner::Damaged;
        items->append(item);
    }
    return FileOwner::Ours;
}

// True means the list can be used, also when it is empty because the pupil has no file yet. False
// means the file under the current name was not readable as this pupil's, and the list is empty.
bool MissedItems::load(const QString &folder, LoadReport *report)
{
    m_items.clear();
    m_oldFile.clear();
    LoadReport r;
    QString path = QDir(folder).filePath(fileNameFor(m_pupil));
    if (!QFile::exists(path)) {
        // A file of the old name is this pupil's only when it says so: two names could share it.
        const QString old = QDir(folder).filePath(oldFileNameFor(m_pupil));
        QList<MissedItem> items;
        if (QFile::exists(old) && readFile(old, &items) == FileOwner::Ours) {
            m_items = items;
            // Remembered only for a file that names this pupil, because save() deletes it. An old
            // file that is damaged or another pupil's is left alone and the list starts empty.
            m_oldFile = old;
        }
        if (report)
            *report = r;
        return true;
    }
    QList<MissedItem> items;
    // Anything but Ours is handled as damaged below, including a file that names another pupil.
    if (readFile(path, &items) == FileOwner::Ours) {
        m_items = items;
        if (report)
            *report = r;
        return true;
    }
    // Damaged: kept under another name, never overwritten, and reported.
    r.damaged = true;
    const QString aside = path + QStringLiteral(".uszkodzony-")
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    // QFile::rename doesn't overwrite, so if the target exists or the file can't be moved,
    // setAsideAs stays empty. remember() takes that as the sign not to save.
    if (QFile::rename(path, aside))
        r.setAsideAs = QFileInfo(aside).fileName();
    r.message = r.setAsideAs.isEmpty()
        ? QStringLiteral("Nie można odczytać pliku powtórek ucznia %1 (%2). Plik zostaje bez zmian; "
                         "nowe błędy nie zostaną w nim zapisane, dopóki nauczyciel go nie usunie.")
              .arg(m_pupil, fileNameFor(m_pupil))
        : QStringLiteral("Plik powtórek ucznia %1 był uszkodzony. Odłożono go jako %2; "
                         "lista do powtórki zaczyna się od nowa.")
              .arg(m_pupil, r.setAsideAs);
    if (report)
        *report = r;
    return false;
}

// QSaveFile writes to a temporary file and puts it in place only at commit(), so a failed write
// leaves the previous file whole.
bool MissedItems::save(const QString &folder, QString *problem) const
{
    QSaveFile file(QDir(folder).filePath(fileNameFor(m_pupil)));
    if (file.open(QIODevice::WriteOnly)) {
        QByteArray out = Header + "\n" + QStringLiteral("uczeń\t%1\n").arg(clean(m_pupil).trimmed()).toUtf8();
        // The order of the fields must stay the one readFile() expects: test, marker, name, map,
        // misses, time of the last miss.
        for (const MissedItem &i : m_items) {
            out += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                       .arg(clean(i.test))
                       .arg(i.marker)
                       .arg(clean(i.name), clean(i.map))
                       .arg(i.misses)
                       .arg(i.lastMissed)
                       .toUtf8();
        }
        // The old file is removed only after the commit has succeeded, so the items are on disk in
        // at least one place at any moment.
        if (file.write(out) == out.size() && file.commit()) {
            // The items now live in the new file; the old-named one held only this pupil's.
            if (!m_oldFile.isEmpty())
                QFile::remove(m_oldFile);
            return true;
        }
    }
    if (problem)
        *problem = QStringLiteral("Nie udało się zapisać pliku powtórek %1: %2")
                       .arg(fileNameFor(m_pupil), file.errorString());
    return false;
}

// Two wrong answers in different tests sessions bring an item to 2 misses, a right one removes it,
// and a later wrong one starts again at 1. All answers of one call get the same time in seconds.
void MissedItems::record(const QList<JudgedAnswer> &answers, const QDateTime &when)
{
    const qint64 t = when.toSecsSinceEpoch();
    for (const JudgedAnswer &a : answers) {
        // An item is known by test and name, not by marker, so the same name missed in two tests
        // makes two items.
        const auto same = [&a](const MissedItem &i) { return i.test == a.test && i.name == a.name; };
        auto it = std::find_if(m_items.begin(), m_items.end(), same);
        if (a.right) {
            if (it != m_items.end())
                m_items.erase(it);
            continue;
        }
        if (it == m_items.end()) {
            m_items.append(MissedItem{a.test, a.marker, a.name, a.map, 1, t});
        } else {
            ++it->misses;
            it->lastMissed = t;
            // The marker and map are not part of the match, so they are brought up to the latest
            // answer.
            it->marker = a.marker;
            it->map = a.map;
        }
    }
}

// Sorted by the latest miss, each map is taken at its first appearance: A at 100, B at 300 and A
// at 200 give B, A.
QStringList MissedItems::maps() const
{
    QList<MissedItem> sorted = m_items;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MissedItem &a, const MissedItem &b) { return a.lastMissed > b.lastMissed; });
    QStringList out;
    for (const MissedItem &i : sorted) {
        if (!out.contains(i.map))
            out.append(i.map);
    }
    return out;
}

QList<MissedItem> MissedItems::forReview(const QString &map, int limit) const
{
    QList<MissedItem> pick;
    for (const MissedItem &i : m_items) {
        if (i.map == map)
            pick.append(i);
    }
    // Wrong answers from one record() call share their time, so the number of misses decides the
    // order among them.
    std::stable_sort(pick.begin(), pick.end(), [](const MissedItem &a, const MissedItem &b) {
        return a.lastMissed != b.lastMissed ? a.lastMissed > b.lastMissed : a.misses > b.misses;
    });
    QList<MissedItem> out;
    QSet<QString> names;
    for (const MissedItem &i : pick) {
        if (out.size() >= limit)
            break;
        // The same name can come from several tests; the first in the sorted order is kept and the
        // repeats don't count towards the limit.
        if (names.contains(i.name))
            continue;
        names.insert(i.name);
        out.append(i);
    }
    return out;
}

// Returns true only when the list has been saved. A blank pupil or no answers gives false without
// a message. After a damaged file was set aside the work goes on with an empty list, so true can
// come together with a message.
bool MissedItems::remember(const QString &folder, const QString &pupil, const QList<JudgedAnswer> &answers,
                           const QDateTime &when, QStringList *messages)
{
    if (pupil.trimmed().isEmpty() || answers.isEmpty())
        return false;
    MissedItems items(pupil);
    LoadReport report;
    if (!items.load(folder, &report)) {
        if (messages)
            messages->append(report.message);
        if (report.setAsideAs.isEmpty())
            return false; // the unreadable file stays where it is, untouched
    }
    items.record(answers, when);
    QString problem;
    if (items.save(folder, &problem))
        return true;
    if (messages)
        messages->append(problem);
    return false;
}
