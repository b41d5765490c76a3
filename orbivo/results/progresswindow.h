#pragma once
// "Postępy": the results journal where a teacher would rather look than read. Per pupil the
// grades over time on a time axis with their average and trend; the grade distribution over the
// whole scale 1-6; a table of the class's pupils; per map the markers most often answered
// wrongly (a list and the map with the misses coloured on their markers); the predicted share of
// each test's places the pupil (or the class) will recall on a chosen day. Filters by pupil,
// test (own tests included), class and dates; opens on the class and test used last. Every
// chart can be printed and saved (PNG, or a PDF report on A4 that says what it shows). The
// journal is opened read-only.

#include "results/journal.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTextDocument;

class QChartView;

class PupilSortModel;
class PupilTableModel;

class ProgressWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *parent = nullptr);
    ~ProgressWindow() override;

    // Opens this computer's journal (Wyniki.db) in a new window and shows it; null, after a
    // message, when there is no journal yet.
    static ProgressWindow *openLocal(QWidget *parent);

    // Opens a journal for reading (this computer's Wyniki.db, or a school's PostgreSQL); false
    // with the reason.
    bool openJournal(const JournalTarget &target, QString *error);
    Journal &journal() { return m_journal; }

    enum Tab { HistoryTab, DistributionTab, PupilsTab, MissesTab, ForecastTab };

    QComboBox *pupilCombo = nullptr;   // Uczen
    QComboBox *testCombo = nullptr;    // Test
    QComboBox *classCombo = nullptr;   // Klasa
    QCheckBox *datesCheck = nullptr;   // Daty
    QDateEdit *fromEdit = nullptr;     // Od
    QDateEdit *toEdit = nullptr;       // Do
    QTabWidget *tabs = nullptr;        // Wykresy
    QChartView *historyView = nullptr;      // OcenyUcznia
    QChartView *distributionView = nullptr; // RozkladOcen
    QTableView *pupilsView = nullptr;       // UczniowieKlasy
    QTableView *missesView = nullptr;       // Bledy
    QLabel *mapLabel = nullptr;             // Mapa
    QDateEdit *forecastDateEdit = nullptr;  // DataPrognozy: the day of the forecast
    QChartView *forecastView = nullptr;     // Prognoza: the predicted share of each test's places recalled
    QLabel *sourceLabel = nullptr;          // Zrodlo
    QPushButton *printButton = nullptr;     // Drukuj
    QPushButton *saveButton = nullptr;      // Zapisz
    QPushButton *openButton = nullptr;      // OtworzDziennik
    QPushButton *importButton = nullptr;    // Importuj
    QPushButton *exportButton = nullptr;    // Eksportuj
    QPushButton *exportTableButton = nullptr; // EksportujTabele
    QPushButton *closeButton = nullptr;     // Zamknij

    JournalFilter filter() const;
    // What the filter shows, in words: the pupil or the class, the test, the dates.
    QStringList filterWords() const;
    // Reads the journal again with the filters and redraws every chart.
    void refresh();
    // The shown tab's chart as a picture (the map of the misses with its title and legend).
    QImage chartImage() const;
    // The map of the chosen test with the misses coloured on its markers; null without a map.
    const QImage &missesMap() const { return m_map; }
    // The pupils' table as shown (sorted as the teacher sorted it).
    const PupilTableModel &pupilsModel() const { return *m_pupils; }
    // The name a saved chart is offered under: what it shows and the filter, with the suffix.
    QString suggestedFileName(const QString &suffix) const;
    // The tooltip of a point of the grades over time.
    static QString pointTip(const QString &seriesName, const QPointF &point);
    // The printout of the shown tab: title, pupil or class, test, dates, the chart as wide as the
    // page and the table below it. Printed page by page with page numbers.
    std::unique_ptr<QTextDocument> report() const;
    // Saves the shown chart: ".pdf" as the report on A4, anything else as a picture; false with
    // a message.
    bool saveChart(const QString &path);
    void saveChartAs();
    void printChart();
    // Writes the pupils' table as a CSV file; false with a message.
    bool exportTable(const QString &path);
    void exportTableAs();
    // Asks for a school journal's address (postgresql://user@host/db) and opens it.
    void openSchoolJournal();
    // Imports this computer's results file into its journal (once).
    void importResultsFile();
    // Exports the filtered results and their answers as two CSV files.
    void exportCsv();

    // The file that keeps the class and test used last (beside konf.dat).
    static QString stateFilePath();

private:
    void fillFilters();
    void drawHistory();
    void drawDistribution();
    void drawPupils();
    void drawMisses();
    void drawForecast();
    void remember() const;
    QString chartTitle() const;
    QImage missesPicture() const;
    // The shown chart laid out at `size`, drawn `scale` times as large.
    QImage chartPicture(const QSize &size, int scale) const;

    Journal m_journal;
    QStandardItemModel *m_missesModel = nullptr;
    PupilTableModel *m_pupils = nullptr;
    PupilSortModel *m_pupilsSorted = nullptr;
    QImage m_map;
    bool m_filling = false;
    bool m_restored = false;
};
