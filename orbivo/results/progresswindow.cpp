#include "progresswindow.h"

#include "results/journalwriter.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "quiz/catalogue.h"
#include "quiz/series.h"
#include "quiz/testfiles.h"
#include "results/resultsfile.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {
const QString Caption = QStringLiteral("Orbivo: Postępy");
const QString All = QStringLiteral("(wszyscy)");

QString testName(const QString &key)
{
    if (const TestEntry *t = Catalogue::byKey(key))
        return QString::fromUtf8(t->title).remove(QStringLiteral("Test: "));
    if (const SeriesMenuEntry *s = Catalogue::seriesByKey(key))
        return QString::fromUtf8(s->caption).trimmed();
    return key;
}

QChartView *chartView(const char *name, QWidget *parent)
{
    auto *view = new QChartView(new QChart, parent);
    view->setObjectName(QString::fromUtf8(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(480, 300);
    return view;
}

QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}
} // namespace

ProgressWindow::ProgressWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Postepy"));
    setWindowTitle(Caption);
    setAttribute(Qt::WA_DeleteOnClose);

    pupilCombo = new QComboBox(this);
    pupilCombo->setObjectName(QStringLiteral("Uczen"));
    pupilCombo->setMinimumContentsLength(16);
    testCombo = new QComboBox(this);
    testCombo->setObjectName(QStringLiteral("Test"));
    testCombo->setMinimumContentsLength(20);
    classCombo = new QComboBox(this);
    classCombo->setObjectName(QStringLiteral("Klasa"));
    classCombo->setMinimumContentsLength(10);
    datesCheck = new QCheckBox(QStringLiteral("Tylko od"), this);
    datesCheck->setObjectName(QStringLiteral("Daty"));
    fromEdit = new QDateEdit(QDate::currentDate().addMonths(-5), this);
    fromEdit->setObjectName(QStringLiteral("Od"));
    toEdit = new QDateEdit(QDate::currentDate(), this);
    toEdit->setObjectName(QStringLiteral("Do"));
    for (QDateEdit *e : {fromEdit, toEdit}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setEnabled(false);
    }

    sourceLabel = new QLabel(this);
    sourceLabel->setObjectName(QStringLiteral("Zrodlo"));
    sourceLabel->setTextFormat(Qt::PlainText);
    auto *filters = new QHBoxLayout;
    const auto labelled = [&](const QString &text, QWidget *w) {
        auto *l = new QLabel(text, this);
        l->setBuddy(w);
        filters->addWidget(l);
        filters->addWidget(w);
    };
    labelled(QStringLiteral("&Uczeń:"), pupilCombo);
    labelled(QStringLiteral("&Test:"), testCombo);
    labelled(QStringLiteral("&Klasa (serwer):"), classCombo);
    filters->addStretch();
    // The dates on a line of their own: the window fits a small screen at a large scale.
    auto *dates = new QHBoxLayout;
    dates->addWidget(datesCheck);
    dates->addWidget(fromEdit);
    dates->addWidget(new QLabel(QStringLiteral("do"), this));
    dates->addWidget(toEdit);
    dates->addStretch();
    dates->addWidget(sourceLabel);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("Wykresy"));
    historyView = chartView("OcenyUcznia", tabs);
    distributionView = chartView("RozkladOcen", tabs);
    m_missesModel = new QStandardItemModel(0, 4, this);
    m_missesModel->setHorizontalHeaderLabels({QStringLiteral("Znacznik"), QStringLiteral("Nazwa"),
                                              QStringLiteral("Błędów"), QStringLiteral("Odpowiedzi")});
    missesView = new QTableView(tabs);
    missesView->setObjectName(QStringLiteral("Bledy"));
    missesView->setModel(m_missesModel);
    missesView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    missesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    missesView->verticalHeader()->hide();
    missesView->horizontalHeader()->setStretchLastSection(true);
    mapLabel = new QLabel(tabs);
    mapLabel->setObjectName(QStringLiteral("Mapa"));
    mapLabel->setAlignment(Qt::AlignCenter);
    auto *mapScroll = new QScrollArea(tabs);
    mapScroll->setWidget(mapLabel);
    mapScroll->setWidgetResizable(true);
    auto *missesSplit = new QSplitter(tabs);
    missesSplit->addWidget(missesView);
    missesSplit->addWidget(mapScroll);
    missesSplit->setStretchFactor(1, 3);
    missesSplit->setSizes({360, 740});
    tabs->addTab(historyView, QStringLiteral("Oceny ucznia"));
    tabs->addTab(distributionView, QStringLiteral("Rozkład ocen"));
    tabs->addTab(missesSplit, QStringLiteral("Najczęstsze błędy"));

    printButton = button("Drukuj", QStringLiteral("&Drukuj wykres..."), this);
    saveButton = button("Zapisz", QStringLiteral("&Zapisz wykres..."), this);
    exportButton = button("Eksportuj", QStringLiteral("&Eksport CSV..."), this);
    importButton = button("Importuj", QStringLiteral("&Importuj Wyniki.ovw"), this);
    openButton = button("OtworzDziennik", QStringLiteral("Dziennik &szkoły..."), this);
    closeButton = button("Zamknij", QStringLiteral("Za&mknij"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {openButton, importButton, exportButton, saveButton, printButton, closeButton})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(dates);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    resize(QSize(1100, 660).boundedTo(screen()->availableSize() * 0.95));

    for (QComboBox *c : {pupilCombo, testCombo, classCombo})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                refresh();
        });
    connect(datesCheck, &QCheckBox::toggled, this, [this](bool on) {
        fromEdit->setEnabled(on);
        toEdit->setEnabled(on);
        refresh();
    });
    connect(fromEdit, &QDateEdit::dateChanged, this, [this] { if (datesCheck->isChecked()) refresh(); });
    connect(toEdit, &QDateEdit::dateChanged, this, [this] { if (datesCheck->isChecked()) refresh(); });
    connect(printButton, &QPushButton::clicked, this, &ProgressWindow::printChart);
    connect(saveButton, &QPushButton::clicked, this, &ProgressWindow::saveChartAs);
    connect(openButton, &QPushButton::clicked, this, &ProgressWindow::openSchoolJournal);
    connect(importButton, &QPushButton::clicked, this, &ProgressWindow::importResultsFile);
    connect(exportButton, &QPushButton::clicked, this, &ProgressWindow::exportCsv);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

ProgressWindow::~ProgressWindow() = default;

bool ProgressWindow::openJournal(const JournalTarget &target, QString *error)
{
    if (!m_journal.open(target, true, error))
        return false;
    sourceLabel->setText(QStringLiteral("Dziennik: ") + (target.kind == JournalTarget::Kind::SQLite
                                                             ? QDir::toNativeSeparators(target.path)
                                                             : target.display()));
    importButton->setEnabled(target.kind == JournalTarget::Kind::SQLite);
    fillFilters();
    refresh();
    return true;
}

void ProgressWindow::fillFilters()
{
    m_filling = true;
    const auto refill = [](QComboBox *c, const QString &none, const QStringList &values, auto text) {
        const QString was = c->currentData().toString();
        c->clear();
        c->addItem(none, QString());
        for (const QString &v : values)
            c->addItem(text(v), v);
        c->setCurrentIndex(qMax(0, c->findData(was)));
    };
    const auto same = [](const QString &v) { return v; };
    refill(pupilCombo, QStringLiteral("(wybierz ucznia)"), m_journal.pupils(), same);
    refill(testCombo, QStringLiteral("(wszystkie testy)"), m_journal.testKeys(), testName);
    refill(classCombo, All, m_journal.servers(), same);
    if (pupilCombo->currentIndex() == 0 && pupilCombo->count() == 2)
        pupilCombo->setCurrentIndex(1);
    m_filling = false;
}

JournalFilter ProgressWindow::filter() const
{
    JournalFilter f;
    f.pupil = pupilCombo->currentData().toString();
    f.testKey = testCombo->currentData().toString();
    f.server = classCombo->currentData().toString();
    if (datesCheck->isChecked()) {
        f.from = fromEdit->date().startOfDay().toUTC();
        f.to = toEdit->date().addDays(1).startOfDay().toUTC();
    }
    return f;
}

void ProgressWindow::refresh()
{
    if (!m_journal.isOpen())
        return;
    drawHistory();
    drawDistribution();
    drawMisses();
}

void ProgressWindow::drawHistory()
{
    auto *chart = new QChart;
    const JournalFilter f = filter();
    if (f.pupil.isEmpty()) {
        chart->setTitle(QStringLiteral("Wybierz ucznia, aby zobaczyć jego oceny w czasie"));
        historyView->setChart(chart);
        return;
    }
    chart->setTitle(QStringLiteral("Oceny: %1").arg(f.pupil));
    QMap<QString, QLineSeries *> byTest;
    QDateTime first, last;
    for (const Journal::GradePoint &p : m_journal.gradeHistory(f)) {
        QLineSeries *&s = byTest[p.testKey.isEmpty() ? p.title : p.testKey];
        if (!s) {
            s = new QLineSeries;
            s->setName(p.testKey.isEmpty() ? p.title : testName(p.testKey));
            s->setPointsVisible(true);
        }
        s->append(double(p.at.toMSecsSinceEpoch()), p.grade);
        if (!first.isValid() || p.at < first)
            first = p.at;
        if (!last.isValid() || p.at > last)
            last = p.at;
    }
    auto *x = new QDateTimeAxis;
    x->setFormat(QStringLiteral("dd.MM.yyyy"));
    x->setTitleText(QStringLiteral("Data"));
    auto *y = new QValueAxis;
    y->setRange(1, 6);
    y->setTickCount(6);
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTitleText(QStringLiteral("Ocena"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QLineSeries *s : byTest) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
    if (first.isValid()) {
        // A single day still shows as a span.
        x->setRange(first.toLocalTime().addDays(-1), last.toLocalTime().addDays(1));
    } else {
        chart->setTitle(QStringLiteral("Oceny: %1 — brak datowanych wyników").arg(f.pupil));
    }
    chart->legend()->setAlignment(Qt::AlignRight);
    historyView->setChart(chart);
}

void ProgressWindow::drawDistribution()
{
    auto *chart = new QChart;
    // The class's distribution: every pupil of the chosen class, test and dates.
    JournalFilter f = filter();
    f.pupil.clear();
    const QList<Journal::GradeCount> counts = m_journal.gradeDistribution(f);
    auto *set = new QBarSet(QStringLiteral("Liczba wyników"));
    QStringList categories;
    int most = 0;
    for (const Journal::GradeCount &c : counts) {
        categories << c.grade;
        *set << c.count;
        most = qMax(most, c.count);
    }
    auto *series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    auto *y = new QValueAxis;
    y->setRange(0, qMax(1, most));
    y->setLabelFormat(QStringLiteral("%.0f"));
    if (most <= 10)
        y->setTickCount(qMax(1, most) + 1); // whole numbers only
    else
        y->applyNiceNumbers();
    y->setTitleText(QStringLiteral("Wyników"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->hide();
    chart->setTitle(QStringLiteral("Rozkład ocen: %1%2")
                        .arg(f.testKey.isEmpty() ? QStringLiteral("wszystkie testy") : testName(f.testKey),
                             f.server.isEmpty() ? QString() : QStringLiteral(", klasa ") + f.server));
    distributionView->setChart(chart);
}

void ProgressWindow::drawMisses()
{
    const JournalFilter f = filter();
    m_missesModel->removeRows(0, m_missesModel->rowCount());
    m_map = QImage();
    mapLabel->clear();
    if (f.testKey.isEmpty()) {
        mapLabel->setText(QStringLiteral("Wybierz test, aby zobaczyć najczęstsze błędy na jego mapie."));
        return;
    }
    const QList<Journal::Miss> misses = m_journal.misses(f);
    for (const Journal::Miss &m : misses) {
        QList<QStandardItem *> row{new QStandardItem(QString::number(m.marker)), new QStandardItem(m.asked),
                                   new QStandardItem(QString::number(m.misses)), new QStandardItem(QString::number(m.answers))};
        for (int c : {0, 2, 3})
            row[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_missesModel->appendRow(row);
    }
    missesView->resizeColumnsToContents();

    const TestEntry *test = Catalogue::byKey(f.testKey);
    if (!test) {
        mapLabel->setText(QStringLiteral("Ten test nie ma jednej mapy (seria: wybierz test jednego z jej kroków)."));
        return;
    }
    const TestFileSet files = test->files();
    TestData data;
    QString problem;
    QImage picture;
    if (!TestFiles::load(ProgramDir::file(files.config), ProgramDir::file(files.description), &data, &problem)
        || !TestFiles::loadPicture(ProgramDir::file(files.picture), &picture, &problem)) {
        mapLabel->setText(problem);
        return;
    }
    m_map = picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&m_map);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    for (const Journal::Miss &m : misses) {
        if (m.marker < 1 || m.marker > data.markerCount || m.answers == 0)
            continue;
        // The marker box (129 x 25 at its position): green when never missed, through yellow to red.
        const double rate = double(m.misses) / m.answers;
        const QColor fill = QColor::fromHsvF((1.0 - rate) / 3.0, 0.85, 0.95, 0.85);
        const QRect box(data.X[m.marker], data.Y[m.marker], 129, 25);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(fill);
        p.drawRect(box);
        p.setPen(Qt::black);
        p.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("%1: %2/%3").arg(m.marker).arg(m.misses).arg(m.answers));
    }
    p.end();
    mapLabel->setPixmap(QPixmap::fromImage(m_map));
}

QString ProgressWindow::chartTitle() const
{
    return tabs->tabText(tabs->currentIndex()).remove(QLatin1Char('&'));
}

QImage ProgressWindow::chartImage() const
{
    if (tabs->currentIndex() == MissesTab)
        return m_map;
    QChartView *view = tabs->currentIndex() == HistoryTab ? historyView : distributionView;
    // Drawn at a fixed size, so that the picture does not depend on the window's size.
    QImage image(1200, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize was = view->size();
    const bool hidden = !view->isVisible();
    if (hidden || was != image.size())
        view->resize(image.size());
    view->render(&p, QRectF(image.rect()), view->rect());
    p.end();
    if (was != image.size())
        view->resize(was);
    return image;
}

bool ProgressWindow::saveChart(const QString &path)
{
    const QImage image = chartImage();
    if (image.isNull()) {
        Msg::warning(Caption, QStringLiteral("Nie ma wykresu do zapisania: wybierz test z mapą."));
        return false;
    }
    bool ok = false;
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        QPdfWriter pdf(path);
        pdf.setTitle(chartTitle());
        pdf.setCreator(QStringLiteral("Orbivo"));
        pdf.setPageOrientation(image.width() > image.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPainter p;
        ok = p.begin(&pdf);
        if (ok) {
            const QRect page = p.viewport();
            const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
            p.drawImage(QRect(page.topLeft(), size), image);
            ok = p.end();
        }
    } else {
        ok = image.save(path, "PNG");
    }
    if (!ok)
        Msg::error(Caption, QStringLiteral("Nie można zapisać wykresu w pliku %1.").arg(QDir::toNativeSeparators(path)));
    return ok;
}

void ProgressWindow::saveChartAs()
{
    Dialogs::get().saveFile(QStringLiteral("Zapisz wykres"),
                            QStringLiteral("Obraz PNG (*.png)|*.png|Dokument PDF (*.pdf)|*.pdf"), QDir::homePath(), this,
                            [this](QString path) {
                                if (path.isEmpty())
                                    return;
                                if (QFileInfo(path).suffix().isEmpty())
                                    path += QStringLiteral(".png");
                                saveChart(path);
                            });
}

void ProgressWindow::printChart()
{
    const QImage image = chartImage();
    if (image.isNull()) {
        Msg::warning(Caption, QStringLiteral("Nie ma wykresu do wydrukowania: wybierz test z mapą."));
        return;
    }
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("orbivo://wykres.png")), image);
    const QString heading = chartTitle().toHtmlEscaped();
    document.setHtml(QStringLiteral("<h2>%1</h2><p>%2</p><img src=\"orbivo://wykres.png\" width=\"640\">")
                         .arg(heading, sourceLabel->text().toHtmlEscaped()));
    Dialogs::get().print(&document, QStringLiteral("Drukuj wykres"));
}

void ProgressWindow::openSchoolJournal()
{
    Dialogs::get().input(Caption,
                         QStringLiteral("Adres dziennika szkoły (postgresql://użytkownik@serwer/baza).\n"
                                        "Hasło: zmienna PGPASSWORD albo plik ~/.pgpass."),
                         QStringLiteral("postgresql://"), this, [this](bool given, const QString &address) {
                             if (!given)
                                 return;
                             JournalTarget target;
                             QString error;
                             if (!JournalTarget::parse(address.trimmed(), &target, &error) || !openJournal(target, &error))
                                 Msg::error(Caption, error);
                         });
}

void ProgressWindow::importResultsFile()
{
    JournalTarget target;
    target.path = LocalJournal::path();
    Journal writable;
    QString error;
    if (!writable.open(target, false, &error)) {
        Msg::error(Caption, error);
        return;
    }
    const int n = writable.importResultsFile(ResultsFile::path(), &error);
    writable.close();
    if (n < 0)
        Msg::error(Caption, error);
    else if (n == 0)
        Msg::info(Caption, QStringLiteral("Plik wyników został już wcześniej zaimportowany do dziennika (albo jest pusty)."));
    else
        Msg::info(Caption, QStringLiteral("Zaimportowano wyników: %1 (bez dat, oznaczone jako zaimportowane).").arg(n));
    if (m_journal.target().kind == JournalTarget::Kind::SQLite && m_journal.target().path == target.path) {
        openJournal(target, &error);
    }
}

void ProgressWindow::exportCsv()
{
    Dialogs::get().saveFile(
        QStringLiteral("Eksport wyników"), QStringLiteral("Plik CSV (*.csv)|*.csv"), QDir::homePath(), this,
        [this](QString path) {
            if (path.isEmpty())
                return;
            if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
                path += QStringLiteral(".csv");
            const QString answers = path.left(path.size() - 4) + QStringLiteral("-odpowiedzi.csv");
            QString error;
            if (!m_journal.exportResults(path, filter(), &error) || !m_journal.exportAnswers(answers, filter(), &error)) {
                Msg::error(Caption, error);
                return;
            }
            Msg::info(Caption, QStringLiteral("Zapisano wyniki w pliku %1,\na odpowiedzi w pliku %2.")
                                   .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(answers)));
        });
}
