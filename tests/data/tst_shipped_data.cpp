// Checks every map test shipped in data/: both text files parse and agree, the picture decodes,
// the marker boxes lie inside the picture without overlapping, and each all-about series whose
// files are all shipped has exactly its number of tasks.
#include "platform/programdir.h"
#include "quiz/catalogue.h"
#include "quiz/series.h"
#include "quiz/testfiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QtTest>

namespace {

const QString dataDir = QStringLiteral(ORBIVO_DATA_DIR);
constexpr int kBoxWidth = 129;  // a marker box of the test window
constexpr int kBoxHeight = 25;

// Raw lines of a shipped text file; false when a line lacks its CR LF.
bool crlfLines(const QString &path, QList<QByteArray> *lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = f.readAll();
    if (!all.endsWith("\r\n"))
        return false;
    *lines = all.left(all.size() - 2).split('\n');
    for (QByteArray &l : *lines) {
        if (!l.endsWith('\r') && &l != &lines->last())
            return false;
        if (l.endsWith('\r'))
            l.chop(1);
    }
    return true;
}

// The picture of a test found by its configuration file in the catalogue.
QString pictureFor(const QString &config)
{
    for (const TestEntry &t : Catalogue::tests())
        if (QString::fromUtf8(t.config).compare(config, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(t.picture);
    return {};
}

} // namespace

class TestShippedData : public QObject
{
    Q_OBJECT
private slots:
    void testFiles_data();
    void testFiles();
    void seriesTotals_data();
    void seriesTotals();
};

void TestShippedData::testFiles_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("picture");
    const QStringList descriptions = QDir(dataDir).entryList({"*_o.dat"}, QDir::Files, QDir::Name);
    if (descriptions.isEmpty())
        QSKIP("no map test is shipped yet");
    for (const QString &d : descriptions) {
        const QString config = d.left(d.size() - 6) + ".dat";
        QTest::newRow(qPrintable(config)) << config << d << pictureFor(config);
    }
}

void TestShippedData::testFiles()
{
    QFETCH(QString, config);
    QFETCH(QString, description);
    QFETCH(QString, picture);
    const QString configPath = ProgramDir::resolve(dataDir, config);
    const QString descPath = ProgramDir::resolve(dataDir, description);
    QVERIFY2(QFile::exists(configPath), qPrintable("missing " + config));

    TestData data;
    QString problem;
    QVERIFY2(TestFiles::load(configPath, descPath, &data, &problem), qPrintable(problem));
    const int n = data.markerCount;
    QVERIFY(n >= 1 && n <= TestData::Capacity);

    // Complete files: exactly 2 + 2N and N lines, every one ended by CR LF.
    QList<QByteArray> lines;
    QVERIFY2(crlfLines(configPath, &lines), "configuration lines must end with CR LF");
    QCOMPARE(lines.size(), 2 + 2 * n);
    QVERIFY2(crlfLines(descPath, &lines), "description lines must end with CR LF");
    QCOMPARE(lines.size(), n);
    QCOMPARE(data.positionsRead, n);

    QVERIFY2(!picture.isEmpty(), qPrintable(config + " is no test of the catalogue"));
    QImage image;
    QVERIFY2(TestFiles::loadPicture(ProgramDir::resolve(dataDir, picture), &image, &problem),
             qPrintable(problem));
    const QRect area = image.rect();
    QList<QRect> boxes;
    for (int k = 1; k <= n; ++k) {
        const QRect box(data.X[k], data.Y[k], kBoxWidth, kBoxHeight);
        QVERIFY2(area.contains(box), qPrintable(QString("marker %1 leaves the picture").arg(k)));
        for (int j = 0; j < boxes.size(); ++j)
            QVERIFY2(!box.intersects(boxes[j]),
                     qPrintable(QString("markers %1 and %2 overlap").arg(j + 1).arg(k)));
        boxes.append(box);
    }
}

void TestShippedData::seriesTotals_data()
{
    QTest::addColumn<int>("series");
    for (const Series::Row &r : Series::rows())
        QTest::newRow(r.key) << r.number;
}

void TestShippedData::seriesTotals()
{
    QFETCH(int, series);
    int markers = 0;
    for (const Series::Step *s : Series::steps(series)) {
        const QString config = ProgramDir::resolve(dataDir, QString::fromUtf8(s->test().config));
        const QString desc = ProgramDir::resolve(dataDir, QString::fromUtf8(s->test().description));
        if (!QFile::exists(config) || !QFile::exists(desc))
            QSKIP("not every test of this series is shipped yet");
        TestData data;
        QString problem;
        QVERIFY2(TestFiles::load(config, desc, &data, &problem), qPrintable(problem));
        markers += data.markerCount;
    }
    QCOMPARE(markers, Series::row(series)->total);
}

QTEST_MAIN(TestShippedData)
#include "tst_shipped_data.moc"
