#pragma once
// The results viewer: every stored result as a row of a table, sorted by a click on a column,
// printed as a text report, deleted one by one or all at once; or, while the filter's copy
// tmp.ovw exists, only the filtered results. Opened by the main window as a maximised child
// window; freed when it closes, which removes tmp.ovw.

#include "results/resultstablemodel.h"

#include <QWidget>

class QAction;
class QMenu;
class QTableView;
class QToolBar;

class ResultsViewer : public QWidget
{
    Q_OBJECT
public:
    explicit ResultsViewer(QWidget *parent = nullptr);
    ~ResultsViewer() override;

    QTableView *table = nullptr;         // ListView1
    QMenu *popup = nullptr;              // PopupMenu1
    QAction *printAction = nullptr;      // Drukujwynik1
    QAction *showAllAction = nullptr;    // pokaz_wsz
    QAction *filterAction = nullptr;     // Filtrujwyniki1
    QAction *deleteOneAction = nullptr;  // usun_zaznaczony
    QAction *deleteAllAction = nullptr;  // Szczegly1
    QAction *closeAction = nullptr;      // Zamknijokno1
    QAction *progressAction = nullptr;   // postepy
    QToolBar *toolBar = nullptr;         // PasekWynikow: print, filter, show all, Postępy

    ResultsTableModel &model() { return m_model; }
    // True while the filtered copy is shown.
    bool filterMode() const { return m_filterMode; }

    // Shows tmp.ovw when it exists (filter mode), otherwise the whole results file.
    void activate();
    // "Pokaż wszystkie wyniki": the whole results file; tmp.ovw stays until the viewer closes.
    void showAll();
    // A click on a column header: the rows ascending by that column.
    void sortByColumn(int column);
    // "Drukuj wynik": the report, page by page, through the print dialog.
    void print();
    // The text printed: headers and eight lines per shown record, in file order.
    QString reportText() const;
    // "Usuń zaznaczony wynik".
    void deleteSelected();
    // Removes the record the user chose to delete (its row in the table) from the results file.
    void removeRecord(int record, int row);
    // "Usuń wyniki": the whole results file, after a question; closes the viewer.
    void deleteAll();
    // "Filtruj wyniki...": closes the viewer and asks for the filter.
    void switchToFilter();
    // Ctrl+P, Ctrl+U, F6 and Esc; true when the key was handled.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // Closes the viewer (and the child window it lives in).
    void closeViewer();
    // "Postępy...": the progress window on this computer's results journal; null when it cannot open.
    class ProgressWindow *openProgress();

signals:
    // The viewer asked for the results filter; it has closed already.
    void filterRequested();
    // The viewer closed (tmp.ovw is gone).
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool load(const QString &path);
    void finishClosing();

    ResultsTableModel m_model;
    bool m_filterMode = false;
    bool m_closed = false;
};
