#pragma once
// "Postępy": the results journal where a teacher would rather look than read. Per pupil the
// grades of each test over time, per test the grade distribution, per map the markers most
// often answered wrongly (a list and the map with the misses coloured on their markers).
// Filters by pupil, test, class (the teacher's server) and dates. Every chart can be printed
// and saved as PNG or PDF. The journal is opened read-only.

#include "results/journal.h"

#include <QImage>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

class QChartView;

class ProgressWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *parent = nullptr);
    ~ProgressWindow() override;

    // Opens a journal for reading (this computer's Wyniki.db, or a school's PostgreSQL); false
    // with the reason.
    bool openJournal(const JournalTarget &target, QString *error);
    Journal &journal() { return m_journal; }

    enum Tab { HistoryTab, DistributionTab, MissesTab };

    QComboBox *pupilCombo = nullptr;   // Uczen
    QComboBox *testCombo = nullptr;    // Test
    QComboBox *classCombo = nullptr;   // Klasa
    QCheckBox *datesCheck = nullptr;   // Daty
    QDateEdit *fromEdit = nullptr;     // Od
    QDateEdit *toEdit = nullptr;       // Do
    QTabWidget *tabs = nullptr;        // Wykresy
    QChartView *historyView = nullptr;      // OcenyUcznia
    QChartView *distributionView = nullptr; // RozkladOcen
    QTableView *missesView = nullptr;       // Bledy
    QLabel *mapLabel = nullptr;             // Mapa
    QLabel *sourceLabel = nullptr;          // Zrodlo
    QPushButton *printButton = nullptr;     // Drukuj
    QPushButton *saveButton = nullptr;      // Zapisz
    QPushButton *openButton = nullptr;      // OtworzDziennik
    QPushButton *importButton = nullptr;    // Importuj
    QPushButton *exportButton = nullptr;    // Eksportuj
    QPushButton *closeButton = nullptr;     // Zamknij

    JournalFilter filter() const;
    // Reads the journal again with the filters and redraws every chart.
    void refresh();
    // The shown tab's chart as a picture.
    QImage chartImage() const;
    // The map of the chosen test with the misses coloured on its markers; null without a map.
    const QImage &missesMap() const { return m_map; }
    // Saves the shown chart: ".pdf" as PDF, anything else as PNG; false with a message.
    bool saveChart(const QString &path);
    void saveChartAs();
    void printChart();
    // Asks for a school journal's address (postgresql://user@host/db) and opens it.
    void openSchoolJournal();
    // Imports this computer's results file into its journal (once).
    void importResultsFile();
    // Exports the filtered results and their answers as two CSV files.
    void exportCsv();

private:
    void fillFilters();
    void drawHistory();
    void drawDistribution();
    void drawMisses();
    QString chartTitle() const;

    Journal m_journal;
    QStandardItemModel *m_missesModel = nullptr;
    QImage m_map;
    bool m_filling = false;
};
