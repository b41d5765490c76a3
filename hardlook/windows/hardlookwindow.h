#pragma once
#include "collection.h"
#include "systemqueries.h"

#include <QWidget>
#include <memory>

class QTabWidget;
class QToolButton;
class QTreeWidget;

// Hardlook's main window: the facts about the computer on five tabs, collected once when the
// window is created, with commands to print them and to close the program.
class HardlookWindow : public QWidget
{
    Q_OBJECT
public:
    // Collects everything from the system before returning (about one second).
    explicit HardlookWindow(hardlook::SystemQueries &system, QWidget *parent = nullptr);

    const hardlook::Collection &collection() const { return m_collection; }

public slots:
    // "Drukuj": the report through the print dialog.
    void printInformation();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidget *addTab(const QString &tabName, const QString &listName, const QString &title,
                        const QList<QPair<QString, int>> &columns);
    void fill(QTreeWidget *list, const QVector<hardlook::Row> &rows);
    QToolButton *addButton(const QString &name, const QString &text, const QString &picture);

    // A list with its designed column widths, fitted again whenever its width changes.
    struct FittedList
    {
        QTreeWidget *list;
        QVector<int> designed;
    };
    QVector<FittedList> m_lists;
    hardlook::Collection m_collection;
    QTabWidget *m_tabs = nullptr;
};

// Program start: the loading window while the main window collects, freed in every case.
// nullptr when the main window could not be created.
std::unique_ptr<HardlookWindow> createHardlookWindow(hardlook::SystemQueries &system);
