#pragma once
// The help window of Orbivo: the HTML help shown inside the program, for systems without a
// viewer for compiled help. Contents and search on the left, the page on the right; links
// between pages, back and forward, the first page, printing the page. Addresses outside the
// help (web, e-mail) go to the system's programs, or are shown to be copied.

#include "extras/helppages.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QUrl;

class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    static const QString Caption; // "Pomoc programu Orbivo"

    explicit HelpWindow(const QString &folder, QWidget *parent = nullptr);

    // Shows the program's help window (one at a time) on its first page, owned by the given
    // window (a modal dialog that stays open passes itself, so that the help takes input), or
    // by the modal dialog in front when none is given.
    static HelpWindow *showHelp(QWidget *owner);
    // The help window shown now, if any.
    static HelpWindow *current();

    QString folder() const { return m_folder; }
    // The page shown, as a file name in the help folder.
    QString page() const;
    void showPage(const QString &page);
    void search(const QString &query);
    void print();

    QTextBrowser *browser = nullptr;    // the page
    QListWidget *contentsList = nullptr; // "Spis treści"
    QLineEdit *searchEdit = nullptr;
    QListWidget *foundList = nullptr;    // the pages found
    QLabel *foundLabel = nullptr;        // how many pages were found
    QTabWidget *tabs = nullptr;
    QToolButton *backButton = nullptr;
    QToolButton *forwardButton = nullptr;
    QToolButton *homeButton = nullptr;
    QToolButton *printButton = nullptr;

private:
    void followLink(const QUrl &url);
    void pageShown();

    QString m_folder;
    QString m_query;
    QList<HelpPages::Entry> m_contents;
    QList<HelpPages::Entry> m_found;
};
