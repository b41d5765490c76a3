/*
 * Shows a results file in a sortable table and lets the user print it, filter it or delete from
 * it, with the menu, the toolbar and the keys leading to the same methods. The table is empty
 * until activate picks a file; load then reads it into a store, which the model takes over. Table
 * rows follow the sorting while record numbers follow the store, so the commands translate between
 * the two through the model. A deletion changes the file first, then reads it again or closes the
 * viewer. Closing runs through finishClosing, which removes the filtered copy and announces the
 * end once.
 */
#include "resultsviewer.h"

#include "results/journalwriter.h"
#include "results/progresswindow.h"
#include "results/resultsfile.h"
#include "results/resultsfilter.h"

#include "platform/dialogs.h"
#include "platform/sharedfile.h"
#include "platform/system.h"
#include "platform/textfile.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSaveFile>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString Caption = QStringLiteral("Orbivo");
const QString NoResults = QStringLiteral("Nie znaleziono żadnych wyników testów na Twoim dysku");
} // namespace

ResultsViewer::ResultsViewer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Wyniki"));
    setWindowTitle(QStringLiteral("Wyniki testów"));
    // Closing also deletes the object, so a viewer must be created with new, and pointers to it go
    // stale soon after it closes.
    setAttribute(Qt::WA_DeleteOnClose);

    table = new QTableView(this);
    table->setObjectName(QStringLiteral("ListView1"));
    // setModel takes no ownership; the model stays a member of the viewer.
    table->setModel(&m_model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time: deleteSelected looks at the first selected row and no further.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(true);
    table->setWordWrap(false);
    table->setAlternatingRowColors(false);
    table->verticalHeader()->hide();
    QFont f = table->font();
    f.setPixelSize(13);
    table->setFont(f);
    // Rows of one height: the table never measures a million rows.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height comes from the font set above: a font 16 pixels high gives rows of 22.
    table->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 6);
    table->setIconSize(QSize(16, 16));
    QHeaderView *header = table->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    // The designed widths, widened where this font needs more room for the usual texts (a
    // time of two-digit minutes, the longest grades).
    const QFontMetrics metrics(f);
    // One sample per column, in the column order of ResultStore, so a new or moved column needs
    // its entry moved here too. An empty sample keeps the designed width.
    const QString samples[ResultStore::ColumnCount] = {
        QString(), QStringLiteral("Test: Ameryka PN - Wyspy i Półwyspy"), QStringLiteral("59 min 59 sek"),
        QString(), QString(), QString(), QStringLiteral("Bardzo dobry minus (5-)")};
    for (int c = 0; c < ResultStore::ColumnCount; ++c) {
        // The designed width is the minimum. A sample 150 pixels wide asks for 166, or 190 in the
        // Grade column, and the larger of that and the designed width wins.
        int width = ResultsTableModel::columnWidth(c);
        if (!samples[c].isEmpty())
            width = std::max(width, metrics.horizontalAdvance(samples[c]) + (c == ResultStore::Grade ? 40 : 16));
        table->setColumnWidth(c, width);
    }
    // The view's own sorting stays off; a header click goes to sortByColumn, which also carries
    // the selection along.
    connect(header, &QHeaderView::sectionClicked, this, &ResultsViewer::sortByColumn);

    popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds a menu entry that runs a member function without arguments; the checked flag sent by
    // triggered is dropped.
    const auto item = [this](const char *name, const QString &text, void (ResultsViewer::*run)()) {
        QAction *a = popup->addAction(text);
        a->setObjectName(QString::fromUtf8(name));
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    // The keys in these captions are plain text. No shortcut is set on the actions: handleKey
    // implements the keys, so a changed key has to be changed in both places.
    printAction = item("Drukujwynik1", QStringLiteral("Drukuj wynik  [Ctrl + P]"), &ResultsViewer::print);
    popup->addSeparator();
    showAllAction = item("pokaz_wsz", QStringLiteral("Pokaż wszystkie wyniki"), &ResultsViewer::showAll);
    filterAction = item("Filtrujwyniki1", QStringLiteral("Filtruj wyniki... [F6]"), &ResultsViewer::switchToFilter);
    popup->addSeparator();
    deleteOneAction = item("usun_zaznaczony", QStringLiteral("Usuń zaznaczony wynik"), &ResultsViewer::deleteSelected);
    deleteAllAction = item("Szczegly1", QStringLiteral("Usuń wyniki  [Ctrl + U]"), &ResultsViewer::deleteAll);
    popup->addSeparator();
    // The results journal's charts (this computer's Wyniki.db, read-only).
    progressAction = popup->addAction(QStringLiteral("Postępy..."));
    progressAction->setObjectName(QStringLiteral("postepy"));
    // A lambda, because openProgress returns a pointer and does not fit the void member functions
    // that item accepts.
    connect(progressAction, &QAction::triggered, this, [this] { openProgress(); });
    popup->addSeparator();
    closeAction = item("Zamknijokno1", QStringLiteral("Zamknij okno [Esc]"), &ResultsViewer::closeViewer);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in the coordinates of its viewport, so it is mapped from
    // there; mapping from the table would shift the menu by the height of the header.
    connect(table, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popup->popup(table->viewport()->mapToGlobal(at)); });

    // The toolbar: the commands a teacher uses most, Postępy among them.
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("PasekWynikow"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    progressAction->setToolTip(QStringLiteral("Postępy: wykresy ocen i błędów z dziennika wyników"));
    // The toolbar shows the icon text and the menu shows the full text, so one action serves both
    // with a short and a long caption.
    printAction->setIconText(QStringLiteral("Drukuj"));
    filterAction->setIconText(QStringLiteral("Filtruj"));
    showAllAction->setIconText(QStringLiteral("Wszystkie wyniki"));
    progressAction->setIconText(QStringLiteral("Postępy"));
    for (QAction *a : {printAction, filterAction, showAllAction})
        toolBar->addAction(a);
    toolBar->addSeparator();
    toolBar->addAction(progressAction);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(table);
    resize(900, 500);
}

ResultsViewer::~ResultsViewer()
{
    // Freed without closing (the program ends): the filtered copy goes all the same.
    if (!m_closed)
        QFile::remove(ResultsFilter::tmpPath());
}

bool ResultsViewer::load(const QString &path)
{
    ResultStore store;
    QString error;
    // The model gets the new store even when reading fails, so the rows of a file loaded earlier
    // do not stay on screen under the error message.
    const bool ok = store.load(path, &error);
    m_model.setStore(std::move(store));
    // The sort column can outlive a reload; the header's arrow is set again to match it.
    if (m_model.sortColumn() >= 0)
        table->horizontalHeader()->setSortIndicator(m_model.sortColumn(), Qt::AscendingOrder);
    if (!ok)
        Msg::error(Caption, QStringLiteral("Nie można odczytać pliku z wynikami testów %1: %2")
                                .arg(QFileInfo(path).fileName(), error));
    return ok;
}

void ResultsViewer::activate()
{
    System::busyCursor();
    // The presence of the filtered copy alone decides the mode, so whoever wants filtered results
    // must write that file before calling this.
    m_filterMode = QFile::exists(ResultsFilter::tmpPath());
    load(m_filterMode ? ResultsFilter::tmpPath() : ResultsFile::path());
    System::defaultCursor();
}

void ResultsViewer::showAll()
{
    System::busyCursor();
    m_filterMode = false;
    load(ResultsFile::path());
    System::defaultCursor();
}

void ResultsViewer::sortByColumn(int column)
{
    System::busyCursor();
    // The chosen result stays chosen in its new place.
    const QModelIndex current = table->currentIndex();
    // Sorting moves rows but not record numbers, so the record is remembered rather than the row.
    // If record 7 stood in row 2 and sorts into row 5, rowOf(7) leads to row 5.
    const int record = current.isValid() ? m_model.recordAt(current.row()) : -1;
    // A cell can be current without its row being selected; the two are kept apart so that sorting
    // does not select a row the user had not chosen, which "delete selected" would then act on.
    const bool selected = current.isValid() && table->selectionModel()->isRowSelected(current.row(), QModelIndex());
    m_model.sortByColumn(column);
    table->horizontalHeader()->setSortIndicatorShown(true);
    // A header with a visible arrow flips it by itself on a repeated click. Setting it here brings
    // it back to ascending, the one order used.
    table->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    if (record >= 0) {
        const QModelIndex moved = m_model.index(m_model.rowOf(record), current.column());
        table->selectionModel()->setCurrentIndex(moved, selected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                                 : QItemSelectionModel::Clear);
        table->scrollTo(moved);
    }
    System::defaultCursor();
}

QString ResultsViewer::reportText() const
{
    return m_model.store().report();
}

void ResultsViewer::print()
{
    // Counts the records shown, so a filter that matched nothing also ends here, without a print
    // dialog.
    if (m_model.store().count() == 0) {
        Msg::info(Caption, QStringLiteral("Brak wyników do wydruku"));
        return;
    }
    System::busyCursor();
    QTextDocument document;
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(12); // 16 pixels on the screen; points keep that size on paper
    document.setDefaultFont(font);
    // Plain text, so characters such as < in a user's name are printed as they are and not read as
    // markup.
    document.setPlainText(reportText());
    // The normal cursor returns before the dialog opens; the busy one covers just the building of
    // the report.
    System::defaultCursor();
    Dialogs::get().print(&document, QStringLiteral("Wyniki testów"));
}

void ResultsViewer::deleteSelected()
{
    // In filter mode the table shows the copy, while removeRecord works on the results file
    // itself.
    if (m_filterMode) {
        Msg::error(Caption, QStringLiteral("Jesteś w trybie filtracji wyników testów. Z tego poziomu operacja "
                                           "usuwania jest zabroniona.\r\nWybierz opcję: Pokaż wszystkie wyniki "
                                           "i wówczas usuń zaznaczony..."));
        return;
    }
    const QModelIndexList selected = table->selectionModel() ? table->selectionModel()->selectedRows() : QModelIndexList();
    if (selected.isEmpty())
        return;
    // The selection gives a table row, which equals the record number only while the sorting
    // leaves the file's order alone.
    const int record = m_model.recordAt(selected.first().row());
    if (record < 0)
        return;
    const ResultStore &shown = m_model.store();
    const int row = selected.first().row();
    // The row goes along with the record so that the selection can return to the same place after
    // the reload.
    Msg::yesNo(Caption, QStringLiteral("Czy napewno chcesz usunąć wynik: ") + shown.text(record, ResultStore::User), this,
               [this, record, row] { removeRecord(record, row); });
}

void ResultsViewer::removeRecord(int record, int row)
{
    const ResultStore &shown = m_model.store();
    // The record number refers to the store shown at the time of the question; one beyond the
    // present store is dropped without a message.
    if (record >= shown.count())
        return;
    // The file as it is now (a result may have been saved since it was read), without exactly
    // the chosen record; every other byte stays as it was. The file stays locked from the read
    // to its replacement, so that no result saved meanwhile by another program is lost (its
    // append waits, then finds the new file).
    QFile locked(ResultsFile::path());
    QString error;
    if (!locked.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) // an exclusive lock needs a writable handle
        || !SharedFile::lock(locked, SharedFile::Lock::Exclusive, 10000, &error)) {
        // The text in error comes from a failed lock. When opening already failed, the lock was
        // never tried and error is empty, so the file's own message is used.
        Msg::error(Caption, QStringLiteral("Nie można odczytać pliku z wynikami testów: ")
                                + (error.isEmpty() ? locked.errorString() : error));
        return;
    }
    ResultStore current;
    const QByteArray now = locked.readAll();
    // readAll returns whatever it managed to read. Without this check a partial read would pass
    // for the whole file, and writing it back would lose the remaining results.
    if (locked.error() != QFileDevice::NoError) {
        Msg::error(Caption, QStringLiteral("Nie można odczytać pliku z wynikami testów: ") + locked.errorString());
        return;
    }
    current.setBytes(now);
    // Records have no identifier here, so two are the same when the fields of every column match.
    // The range check comes first because the file may now hold fewer records than the table.
    const auto sameRecord = [&](int r) {
        if (r < 0 || r >= current.count())
            return false;
        for (int c = 0; c < ResultStore::ColumnCount; ++c) {
            if (current.field(r, c) != shown.field(record, c))
                return false;
        }
        return true;
    };
    // The old position is tried first: results appended since leave it valid, and among identical
    // records it picks the chosen one. Otherwise the first match is taken. If record 1 vanished
    // meanwhile, the former record 3 is found at 2.
    int found = sameRecord(record) ? record : -1;
    for (int r = 0; found < 0 && r < current.count(); ++r) {
        if (sameRecord(r))
            found = r;
    }
    if (found < 0) {
        // Closing gives up the lock before showAll opens the same file for reading.
        locked.close();
        Msg::info(Caption, QStringLiteral("Tego wyniku nie ma już w pliku z wynikami testów."));
        showAll();
        return;
    }
    const QByteArray &all = current.bytes();
    // Joins the bytes before the record to those from its end on. In a file of 100 bytes, a record
    // from 40 up to 60 leaves the first 40 and the last 40 bytes.
    QByteArray rest = all.left(current.recordStart(found));
    rest += all.mid(current.recordEnd(found));
    // QSaveFile writes to a temporary file and puts it in place on commit. If any step fails, the
    // old results file remains as it was.
    QSaveFile f(ResultsFile::path());
    if (!f.open(QIODevice::WriteOnly) || f.write(rest) != rest.size() || !f.commit()) {
        locked.close();
        Msg::error(Caption, QStringLiteral("Nie udało się zapisać pliku z wynikami testów: ") + f.errorString());
        return;
    }
    SharedFile::shareLikeFolder(ResultsFile::path());
    SharedFile::syncFolder(QFileInfo(ResultsFile::path()).absolutePath());
    locked.close();
    // Record numbers after the removed one have shifted, so the table is read again from the new
    // file.
    showAll();
    // Selects the row that moved into the gap, or the last one: after deleting row 4 of rows 0 to
    // 4, min(4, 3) gives row 3. With no rows left the index would be -1, hence the check.
    if (m_model.rowCount() > 0)
        table->selectRow(std::min(row, m_model.rowCount() - 1));
}

void ResultsViewer::deleteAll()
{
    if (!QFile::exists(ResultsFile::path())) {
        Msg::info(Caption, NoResults);
        return;
    }
    Msg::yesNo(Caption, QStringLiteral("Czy napewno chcesz usunąć wszystkie wyniki testów?"), this, [this] {
        // If the removal fails, the viewer stays open with its rows, which still match the file.
        if (!QFile::remove(ResultsFile::path())) {
            Msg::error(Caption, QStringLiteral("Nie udało się usunąć pliku z wynikami testów: ") + ResultsFile::fileName());
            return;
        }
        closeViewer();
    });
}

void ResultsViewer::switchToFilter()
{
    // The filter window works on the records read here, unless the file changed meanwhile.
    ResultStore::keepForNextLoad(m_model.store());
    // The store is handed over before closing. Closing removes the old filtered copy and emits
    // closed, so the filter request comes after both. Qt postpones the deletion to the event loop,
    // so the object is still alive for the emit.
    closeViewer();
    emit filterRequested();
}

bool ResultsViewer::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is ignored, but other modifiers must match exactly: Ctrl+Shift+P does not
    // print.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier && key == Qt::Key_P)
        print();
    else if (mods == Qt::ControlModifier && key == Qt::Key_U)
        deleteAll();
    else if (mods == Qt::NoModifier && key == Qt::Key_F6)
        switchToFilter();
    else if (mods == Qt::NoModifier && key == Qt::Key_Escape)
        closeViewer();
    else
        return false;
    return true;
}

void ResultsViewer::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event->key(), event->modifiers()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

// closeEvent runs before this returns and does not refuse, so callers can rely on the closing
// steps being done, though the object itself is deleted later.
void ResultsViewer::closeViewer()
{
    // The child window closes with the viewer in it (and asks it first).
    if (QWidget *frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        frame->close();
    else
        close();
}

void ResultsViewer::closeEvent(QCloseEvent *event)
{
    finishClosing();
    event->accept();
}

void ResultsViewer::finishClosing()
{
    if (m_closed)
        return;
    // Besides stopping a second closed signal, the flag keeps the destructor from deleting the
    // copy again. The destructor runs some time after closing, when a new filter run may already
    // have written its own copy.
    m_closed = true;
    QFile::remove(ResultsFilter::tmpPath());
    emit closed();
}

ProgressWindow *ResultsViewer::openProgress()
{
    // The parent is the top-level window rather than the viewer, so closing the viewer does not
    // take the progress window with it.
    return ProgressWindow::openLocal(window());
}
