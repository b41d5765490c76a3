// The main window built from fixed answers, the loading window at start-up, printing through
// the print dialog's seam and on a PDF printer, and closing.
#include "common/programstart.h"
#include "fakesystem.h"
#include "hardlookwindow.h"
#include "loadingwindow.h"
#include "report.h"
#include "reportprinter.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace hardlook;

namespace {

class RecordingPrinter : public ReportPrinter
{
public:
    QStringList reports;
    QString title;
    QWidget *parent = nullptr;
    bool print(const QString &report, const QString &jobTitle, QWidget *parentWidget) override
    {
        reports << report;
        title = jobTitle;
        parent = parentWidget;
        return true;
    }
};

QTreeWidget *list(const QWidget &window, int number)
{
    return window.findChild<QTreeWidget *>(QStringLiteral("ListView%1").arg(number));
}

QStringList headerLabels(const QTreeWidget *list)
{
    QStringList labels;
    for (int column = 0; column < list->columnCount(); ++column)
        labels << list->headerItem()->text(column);
    return labels;
}

QWidget *topLevel(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    if (!pdf.startsWith("%PDF-"))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(page));
}

} // namespace

class TestHardlookWindow : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void rowsOfEveryTab();
    void columnsFitTheList();
    void printThroughTheDialog();
    void printOnPdfPrinter();
    void closeButtonClosesTheWindow();
    void startShowsLoadingWindowWhileCollecting();
    void failedStartFreesLoadingWindow();
    void screenReadersFindTheWindows();
};

void TestHardlookWindow::layout()
{
    FakeSystem system;
    HardlookWindow window(system);
    QCOMPARE(window.objectName(), QString("Form1"));
    QCOMPARE(window.windowTitle(), QString("Hardlook..."));
    QCOMPARE(window.minimumSize(), QSize(536, 304));
    QCOMPARE(window.maximumSize(), QSize(536, 304));
    QCOMPARE(window.findChild<QLabel *>("Label1")->text(), QString("Informacje o Twoim systemie..."));
    QVERIFY(window.findChild<QLabel *>("Label1")->font().bold());

    auto *tabs = window.findChild<QTabWidget *>("PageControl1");
    QVERIFY(tabs);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    QCOMPARE(titles, (QStringList{"Sprzęt", "System", "Dyski", "Zmienne systemowe", "Pamięć operacyjna"}));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(headerLabels(list(window, 1)), (QStringList{"Parametr", "Wartosc"}));
    QCOMPARE(headerLabels(list(window, 2)), (QStringList{"Parametr", "Wartosc"}));
    QCOMPARE(headerLabels(list(window, 3)),
             (QStringList{"Dysk", "System plików", "Pojemność dysku", "Wolny obszar"}));
    QCOMPARE(headerLabels(list(window, 4)), (QStringList{"Zmienna", "Ścieżka"}));
    QCOMPARE(headerLabels(list(window, 5)), (QStringList{"Parametr", "Wartość"}));
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(list(window, i)->parentWidget(), tabs->widget(i - 1));
        QCOMPARE(list(window, i)->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    const auto *print = window.findChild<QToolButton *>("SpeedButton1");
    const auto *close = window.findChild<QToolButton *>("SpeedButton2");
    QCOMPARE(print->text(), QString("Drukuj"));
    QCOMPARE(close->text(), QString("Zamknij"));
    QVERIFY(print->font().bold() && close->font().bold());
    QVERIFY(!print->icon().isNull() && !close->icon().isNull());
}

void TestHardlookWindow::rowsOfEveryTab()
{
    FakeSystem system;
    HardlookWindow window(system);
    const Collection &c = window.collection();
    const QVector<QVector<Row>> tabs = {c.hardware, c.system, c.drives, c.environment, c.memory};
    for (int i = 0; i < tabs.size(); ++i) {
        const QTreeWidget *shown = list(window, i + 1);
        QCOMPARE(shown->topLevelItemCount(), int(tabs[i].size()));
        for (int r = 0; r < tabs[i].size(); ++r) {
            const QTreeWidgetItem *item = shown->topLevelItem(r);
            QStringList texts;
            for (int column = 0; column < 1 + tabs[i][r].values.size(); ++column)
                texts << item->text(column);
            QCOMPARE(texts, QStringList(tabs[i][r].caption) << tabs[i][r].values);
            QCOMPARE(item->icon(0).isNull(), tabs[i][r].icon < 0);
        }
    }
    QCOMPARE(list(window, 4)->topLevelItem(0)->text(0), QString());
    QCOMPARE(list(window, 4)->topLevelItem(0)->text(1), QString("C:=C:\\"));
    // The removable drive and the optical drive have different pictures.
    QVERIFY(list(window, 3)->topLevelItem(0)->icon(0).pixmap(16).toImage()
            != list(window, 3)->topLevelItem(2)->icon(0).pixmap(16).toImage());
}

void TestHardlookWindow::columnsFitTheList()
{
    FakeSystem system;
    system.environmentBlock << QStringLiteral("A_VERY_LONG_VARIABLE_NAME_FROM_SOME_TOOLKIT_INSTALLER=1");
    HardlookWindow window(system);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *tabs = window.findChild<QTabWidget *>("PageControl1");
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const QTreeWidget *shown = list(window, i + 1);
        // No sideways scrolling: the columns fit the list.
        QVERIFY2(shown->header()->length() <= shown->viewport()->width(),
                 qPrintable(QString("tab %1: %2 > %3").arg(i).arg(shown->header()->length())
                                .arg(shown->viewport()->width())));
    }
    // A caption column widens for a caption this font draws wider than designed...
    const QTreeWidget *hardware = list(window, 1);
    const int captionWidth = hardware->fontMetrics().horizontalAdvance("Częstotliwość taktowania procesora:");
    QVERIFY(hardware->columnWidth(0) >= qMax(200, captionWidth));
    // ...and keeps its designed width where the captions fit.
    QCOMPARE(list(window, 2)->columnWidth(0), 200);
}

void TestHardlookWindow::printThroughTheDialog()
{
    FakeSystem system;
    HardlookWindow window(system);
    RecordingPrinter printer;
    ReportPrinter *previous = ReportPrinter::install(&printer);
    QTest::mouseClick(window.findChild<QToolButton *>("SpeedButton1"), Qt::LeftButton);
    ReportPrinter::install(previous);
    QCOMPARE(printer.reports, QStringList{buildReport(window.collection())});
    QVERIFY(printer.reports[0].contains("  C: SYSTEM\n  NTFS\n487424 MB\n122880 MB\n"));
    QCOMPARE(printer.title, reportTitle());
    QCOMPARE(printer.parent, &window);
    QVERIFY(!QGuiApplication::overrideCursor()); // the hourglass is gone again
}

void TestHardlookWindow::printOnPdfPrinter()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FakeSystem system;
    for (int i = 0; i < 150; ++i)
        system.environmentBlock << QStringLiteral("VARIABLE_%1=value %1").arg(i);
    HardlookWindow window(system);
    const QString report = buildReport(window.collection());

    const auto printTo = [&](const QString &file, const QString &text) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setDocName(reportTitle());
        return printReport(printer, text);
    };
    QVERIFY(printTo(dir.filePath("long.pdf"), report));
    QVERIFY(printTo(dir.filePath("short.pdf"), report.left(report.indexOf("  Dyski:"))));
    QCOMPARE(pdfPages(dir.filePath("short.pdf")), 1);
    // Page by page: the long report goes on to further pages.
    QVERIFY2(pdfPages(dir.filePath("long.pdf")) >= 3, qPrintable(QString::number(pdfPages(dir.filePath("long.pdf")))));
}

void TestHardlookWindow::closeButtonClosesTheWindow()
{
    FakeSystem system;
    HardlookWindow window(system);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QToolButton *>("SpeedButton2"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

void TestHardlookWindow::startShowsLoadingWindowWhileCollecting()
{
    FakeSystem system;
    bool seen = false;
    system.onMemoryQuery = [&seen] {
        auto *loading = qobject_cast<LoadingWindow *>(topLevel("Form2"));
        QVERIFY(loading);
        QVERIFY(loading->isVisible());
        QCOMPARE(loading->size(), QSize(352, 122));
        QVERIFY(loading->windowFlags() & Qt::FramelessWindowHint);
        const auto *status = loading->findChild<QLabel *>("Label3");
        QCOMPARE(status->text(), QString("Zbieranie informacji o Twoim systemie"));
        QVERIFY(status->font().bold() && status->font().pixelSize() <= 16);
        QVERIFY(status->fontMetrics().horizontalAdvance(status->text()) <= status->width());
        const auto *wait = loading->findChild<QLabel *>("Label1");
        QCOMPARE(wait->text(), QString("Proszę czekać..."));
        QCOMPARE(wait->font().pixelSize(), 13);
        QVERIFY(!loading->findChild<QLabel *>("Image1")->pixmap().isNull());
        seen = true;
    };
    const std::unique_ptr<HardlookWindow> window = createHardlookWindow(system);
    QVERIFY(seen);
    QVERIFY(window);
    QCOMPARE(window->collection().memory.size(), 3);
    QVERIFY(!topLevel("Form2"));
}

void TestHardlookWindow::failedStartFreesLoadingWindow()
{
    FakeSystem system;
    system.throwAt = QStringLiteral("memory"); // before the collection's guard
    QVERIFY(!createHardlookWindow(system));
    QVERIFY(!topLevel("Form2"));
    QVERIFY(!topLevel("Form1"));
}

// As the program starts: the loading window and the main window are windows named by their
// titles for a screen reader.
void TestHardlookWindow::screenReadersFindTheWindows()
{
    ProgramStart::exposeWindows();
    FakeSystem system;
    QStringList seen;
    auto describe = [&seen](QWidget *w) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        seen << QString::number(iface->role()) + ' ' + iface->text(QAccessible::Name);
    };
    system.onMemoryQuery = [&] { describe(topLevel("Form2")); };
    const std::unique_ptr<HardlookWindow> window = createHardlookWindow(system);
    QVERIFY(window);
    describe(window.get());
    QCOMPARE(seen, (QStringList{QString::number(QAccessible::Window) + " Hardlook",
                                QString::number(QAccessible::Window) + " Hardlook..."}));
}

QTEST_MAIN(TestHardlookWindow)
#include "tst_hardlookwindow.moc"
