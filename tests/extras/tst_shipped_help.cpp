// The shipped help: every page of docs/help is compiled into data/Pocz.chm and copied unchanged
// with the contents file into the program folder's Pomoc/ for systems without a viewer for
// compiled help, and every link leads to a page.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {
QString sourceDir()
{
    return QStringLiteral(ORBIVO_DATA_DIR "/../docs/help");
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList projectFiles()
{
    const QString project = QString::fromUtf8(readAll(sourceDir() + "/Pocz.hhp"));
    const QString files = project.mid(project.indexOf("[FILES]") + 7);
    return files.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}
} // namespace

class TestShippedHelp : public QObject
{
    Q_OBJECT
private slots:
    void everyPageIsShippedInBothForms();
    void linksLeadToPages();
};

void TestShippedHelp::everyPageIsShippedInBothForms()
{
    const QStringList files = projectFiles();
    QVERIFY(files.contains("index.html"));
    const QStringList pages = QDir(sourceDir()).entryList({"*.html", "*.css"}, QDir::Files);
    QCOMPARE(QSet<QString>(files.begin(), files.end()), QSet<QString>(pages.begin(), pages.end()));
    QStringList shipped = pages;
    shipped << "Pocz.hhc"; // the contents of the help window
    shipped.sort(Qt::CaseInsensitive);
    QCOMPARE(QDir(QStringLiteral(ORBIVO_PROGRAM_DIR "/Pomoc")).entryList(QDir::Files), shipped);

    const QByteArray chm = readAll(QStringLiteral(ORBIVO_DATA_DIR "/Pocz.chm"));
    QVERIFY(chm.startsWith("ITSF"));
    for (const QString &page : pages) {
        const QByteArray source = readAll(sourceDir() + '/' + page);
        QVERIFY(!source.isEmpty());
        QVERIFY2(readAll(QStringLiteral(ORBIVO_PROGRAM_DIR "/Pomoc/") + page) == source, qPrintable(page));
        // The compiled file's directory names each page.
        QVERIFY2(chm.contains('/' + page.toLatin1()), qPrintable(page + " is missing in Pocz.chm"));
    }
}

void TestShippedHelp::linksLeadToPages()
{
    const QRegularExpression link("href=\"([^\"#]+)(#[^\"]*)?\"");
    for (const QString &page : QDir(sourceDir()).entryList({"*.html"}, QDir::Files)) {
        const QString text = QString::fromUtf8(readAll(sourceDir() + '/' + page));
        QVERIFY2(text.contains("<meta charset=\"utf-8\">"), qPrintable(page));
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            QVERIFY2(QFile::exists(sourceDir() + '/' + target), qPrintable(page + " -> " + target));
        }
    }
}

QTEST_GUILESS_MAIN(TestShippedHelp)
#include "tst_shipped_help.moc"
