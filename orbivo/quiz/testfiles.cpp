/*
 * Turns the text files and the JPEG of a map test into checked TestData and a decoded image.
 * readDescription fills the name slots, readConfiguration the count and positions, and checkNames
 * compares the two, so it needs both to have run. Failures travel as a false return with a Polish
 * message. Test data and image are written only after the reader's own checks have passed, so a
 * caller can keep using what it had. TestFileSet works out where the files lie.
 */
#include "testfiles.h"

#include "platform/programdir.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>

namespace {

// The count line, one line that is not interpreted, then an X and a Y line per marker: 2 + 2 * 17
// = 36.
constexpr int MaxConfigLines = 2 + 2 * TestData::Capacity;

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString damaged(const QString &path, const QString &detail)
{
    // Both arguments go in through one arg call, so a percent sequence inside the file name is not
    // taken for the placeholder of the detail.
    return QStringLiteral("Nie można załadować tego testu ponieważ plik %1 jest uszkodzony: %2")
        .arg(fileNameOf(path), detail);
}

bool fail(QString *problem, const QString &text)
{
    if (problem)
        *problem = text;
    return false;
}

bool readExisting(const QString &path, QStringList *lines, QString *problem)
{
    if (!QFileInfo(path).isFile())
        return fail(problem, TestFiles::missingFileText(fileNameOf(path)));
    QString error;
    if (!TextFile::readLines(path, lines, &error))
        return fail(problem, QStringLiteral("Nie można odczytać pliku %1: %2").arg(fileNameOf(path), error));
    return true;
}

// A decimal integer, optionally signed, with surrounding blanks allowed.
bool toInteger(const QString &text, qint32 *value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Only ASCII digits and a sign in first place get through to toInt, which then still refuses a
    // lone sign and a value beyond 32 bits, such as 2147483648.
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(i == 0 && (c == '-' || c == '+')))
            return false;
    }
    bool ok = false;
    *value = t.toInt(&ok, 10);
    return ok;
}

} // namespace

namespace TestFiles {

QString nameOf(const QString &line)
{
    // Clamped at 0 because left() returns the whole string for a negative length, which would make
    // a one-character line its own name.
    return line.left(qMax(0, int(line.size()) - 2));
}

int codeOf(const QString &line)
{
    if (line.size() < 2)
        return -1;
    const QChar a = line.at(line.size() - 2);
    const QChar b = line.at(line.size() - 1);
    // QChar::isDigit would also accept digits of other scripts, for which subtracting '0' below
    // gives no value from 0 to 9.
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (!digit(a) || !digit(b))
        return -1;
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

int codeOfName(const TestData &data, const QString &text)
{
    // The fallback 100 lies above the highest two-digit code, 99, so it cannot be confused with a
    // match.
    int result = NoSuchName;
    const int n = qBound(0, int(data.markerCount), TestData::Capacity);
    for (int k = 1; k <= n; ++k) {
        if (nameOf(data.names[k]) == text)
            result = codeOf(data.names[k]);
    }
    return result;
}

QString missingFileText(const QString &fileName)
{
    return QStringLiteral("Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku konfiguracyjnego: ")
        + fileName;
}

bool readDescription(const QString &path, TestData *data, QString *problem)
{
    QStringList lines;
    if (!readExisting(path, &lines, problem))
        return false;
    // Checked before data is touched: this leaves the old names intact on failure and keeps k
    // below within the 17 slots.
    if (lines.size() > TestData::Capacity)
        return fail(problem, damaged(path, QStringLiteral("ma %1 wierszy z nazwami, a test może mieć najwyżej %2 nazw.")
                                               .arg(lines.size()).arg(TestData::Capacity)));
    data->names = {};
    data->nameLines = int(lines.size());
    for (int k = 1; k <= lines.size(); ++k) {
        data->names[k] = lines.at(k - 1);
    }
    return true;
}

bool readConfiguration(const QString &path, TestData *data, QString *problem)
{
    QStringList lines;
    if (!readExisting(path, &lines, problem))
        return false;
    if (lines.isEmpty())
        return fail(problem, damaged(path, QStringLiteral("plik jest pusty.")));
    if (lines.size() > MaxConfigLines)
        return fail(problem, damaged(path, QStringLiteral("ma %1 wierszy, a może mieć najwyżej %2.")
                                               .arg(lines.size()).arg(MaxConfigLines)));
    // Filled as a copy, so that a bad line halfway down does not leave a mix of two tests in
    // *data.
    TestData read = *data;
    read.positionsRead = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (i == 1)
            continue; // not interpreted
        qint32 value = 0;
        if (!toInteger(lines.at(i), &value))
            return fail(problem, damaged(path, QStringLiteral("wiersz %1 („%2”) nie jest liczbą całkowitą.")
                                                   .arg(i + 1).arg(lines.at(i))));
        if (i == 0) {
            if (value < 1 || value > TestData::Capacity)
                return fail(problem, damaged(path, QStringLiteral("liczba pól testu wynosi %1, a musi wynosić od 1 do %2.")
                                                       .arg(value).arg(TestData::Capacity)));
            read.markerCount = value;
            read.remainingDrops = value;
        } else {
            const int m = i / 2; // lines 2k and 2k+1 (counted from 0) hold X and Y of marker k
            if (i % 2 == 0) {
                read.X[m] = value;
            } else {
                read.Y[m] = value;
                // Set only at the Y line, so a file that ends after an X does not count that
                // marker.
                read.positionsRead = m;
            }
        }
    }
    *data = read;
    return true;
}

bool checkNames(const TestData &data, const QString &descriptionName, QString *problem)
{
    const int n = data.markerCount;
    QHash<QString, int> names;
    QHash<int, int> codes;
    // The n codes must differ and lie in 11 to 10 + n, so together they use each code exactly
    // once: with n = 3 the lines end in 11, 12 and 13, in whatever order. Lines past n are not
    // looked at.
    for (int k = 1; k <= n; ++k) {
        const QString &line = data.names[k];
        if (k > data.nameLines)
            return fail(problem, damaged(descriptionName, QStringLiteral("ma %1 wierszy z nazwami, a test ma %2 pól.")
                                                              .arg(data.nameLines).arg(n)));
        if (line.size() <= 2)
            return fail(problem, damaged(descriptionName, QStringLiteral("wiersz %1 („%2”) jest za krótki: powinien zawierać nazwę i dwucyfrowy numer pola.")
                                                              .arg(k).arg(line)));
        const QString name = nameOf(line);
        if (names.contains(name))
            return fail(problem, damaged(descriptionName, QStringLiteral("nazwa „%1” powtarza się w wierszach %2 i %3.")
                                                              .arg(name).arg(names.value(name)).arg(k)));
        names.insert(name, k);
        const int code = codeOf(line);
        // A line without two final digits has code -1 and is caught here as well.
        if (code < markerCode(1) || code > markerCode(n))
            return fail(problem, damaged(descriptionName, QStringLiteral("wiersz %1 („%2”) kończy się numerem pola „%3”, a dozwolone są numery od %4 do %5.")
                                                              .arg(k).arg(line, line.right(2))
                                                              .arg(markerCode(1)).arg(markerCode(n))));
        if (codes.contains(code))
            return fail(problem, damaged(descriptionName, QStringLiteral("numer pola %1 występuje w wierszach %2 i %3.")
                                                              .arg(code).arg(codes.value(code)).arg(k)));
        codes.insert(code, k);
    }
    return true;
}

bool load(const QString &configPath, const QString &descPath, TestData *out, QString *problem)
{
    // Both files are looked for before either is read, so a missing configuration file is reported
    // ahead of a damaged description.
    if (!QFileInfo(configPath).isFile())
        return fail(problem, missingFileText(fileNameOf(configPath)));
    if (!QFileInfo(descPath).isFile())
        return fail(problem, missingFileText(fileNameOf(descPath)));
    TestData data = *out;
    if (!readDescription(descPath, &data, problem) || !readConfiguration(configPath, &data, problem)
        || !checkNames(data, descPath, problem))
        return false;
    *out = data;
    return true;
}

bool loadPicture(const QString &path, QImage *image, QString *problem)
{
    if (!QFileInfo(path).isFile())
        return fail(problem, missingFileText(fileNameOf(path)));
    QImageReader reader(path, QByteArrayLiteral("jpeg"));
    // With detection off, a file of another format under a JPEG name is refused instead of being
    // decoded by its content.
    reader.setAutoDetectImageFormat(false);
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return fail(problem, QStringLiteral("Nie można załadować tego testu ponieważ plik %1 nie jest poprawnym obrazem JPEG.")
                                 .arg(fileNameOf(path)));
    *image = decoded;
    return true;
}

} // namespace TestFiles

QString TestFileSet::path(const QString &name) const
{
    if (folder.isEmpty())
        return ProgramDir::file(name);
    // A name that isPlainName refuses yields an empty path, which exists treats as not found.
    return ProgramDir::isPlainName(name) ? ProgramDir::resolve(folder, name) : QString();
}

bool TestFileSet::exists(const QString &name) const
{
    if (folder.isEmpty())
        return ProgramDir::exists(name);
    const QString p = path(name);
    return !p.isEmpty() && QFileInfo(p).isFile();
}
