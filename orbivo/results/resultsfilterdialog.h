#pragma once
// The results filter: narrows the stored results to one user, one grade or one test, writes
// the matching records into tmp.ovw and lets the program open the viewer on them. Created once
// and shown modally; its choices stay as they were between showings.

#include "results/resultsfilter.h"
#include "results/resultstore.h"

#include <QDialog>

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class Settings;

class ResultsFilterDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ResultsFilterDialog(Settings &settings, QWidget *parent = nullptr);

    QGroupBox *options = nullptr;      // GroupBox1: " Opcje filtracji "
    QLabel *picture = nullptr;         // Image1
    QRadioButton *byUser = nullptr;    // f_nazwisko
    QRadioButton *byGrade = nullptr;   // f_ocea
    QRadioButton *byTest = nullptr;    // F_test
    QListWidget *choices = nullptr;    // ListBox1
    QMenu *choicesMenu = nullptr;      // PopupMenu1
    QAction *searchAction = nullptr;   // menu_test: "Szukaj testu..."
    QPushButton *okButton = nullptr;   // OK
    QPushButton *cancelButton = nullptr; // Anuluj

    ResultsFilter::Kind kind() const;
    // The entry last clicked in the list (empty when none).
    QString chosenEntry() const { return m_chosen; }
    // True once a filter was applied, false after "Anuluj".
    bool filterMode() const { return m_filterMode; }
    // The records read from the results file at the last activation.
    const ResultStore &results() const { return m_results; }

    // Reads the results file; the choices stay as they were.
    void activate();
    void chooseUsers();
    void chooseGrades();
    void chooseTests();
    // A click in the list (or a click that left nothing selected).
    void entryClicked();
    // "Szukaj testu...".
    void searchTest();
    // "OK": tmp.ovw written with the matching records, the dialog accepted.
    void apply();
    // "Anuluj" and Esc.
    void cancel();

public slots:
    void reject() override { cancel(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill(const QStringList &entries);

    Settings &m_settings;
    ResultStore m_results;
    QString m_chosen;
    bool m_filterMode = false;
};
