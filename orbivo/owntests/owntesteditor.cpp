/*
 * Builds the editor window and joins its side panel, the canvas, the document and the test folders
 * on disk. Edits go to OwnTestDocument, whose changed() leads to refresh(), which rewrites the
 * widgets from the document; m_listing marks the stretches where the code itself changes the
 * marker list, so that its signals are not taken for the teacher's edits. m_folder names the
 * folder of the open test and is empty until the first save. Actions that would replace the open
 * test go through confirmDiscard(), which may run them later, after a question is answered.
 */
#include "owntesteditor.h"

#include "owntests/basemaps.h"
#include "owntests/owntestarchive.h"
#include "owntests/owntestcanvas.h"
#include "owntests/owntestdocument.h"
#include "owntests/owntestfiles.h"
#include "owntests/owntestlibrary.h"

#include "platform/closequestion.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "quiz/maptestwindow.h"
#include "session/session.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString Caption = QStringLiteral("Edytor własnych testów");
const QString ArchiveFilter = QStringLiteral("Test Orbivo (*.orbivo-test)|*.orbivo-test");
// Limits on the file the teacher picks, checked before the picture is decoded. The second counts
// pixels, not sides: 10000 × 6000 is 60 million and passes the limit of 64 million.
constexpr qint64 MaxChosenPictureBytes = 40 * 1024 * 1024;
constexpr int MaxChosenPixels = 8000 * 8000;

// Hands back the same pointer in its own type, so a widget can be created, named and stored in one
// expression.
template <typename T>
T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

OwnTestEditor::OwnTestEditor(const Settings &settings, QWidget *parent)
    : QWidget(parent, Qt::Window), m_settings(settings), m_doc(std::make_unique<OwnTestDocument>())
{
    setObjectName(QStringLiteral("Edytor_testow"));
    setWindowTitle(Caption);
    // Closing destroys the editor, so it must be created with new and not be used after it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // buildUi() needs m_doc, and refresh() needs the widgets; this order lets newTest() bring the
    // finished window into its first state.
    buildUi();
    connect(m_doc.get(), &OwnTestDocument::changed, this, &OwnTestEditor::refresh);
    connect(m_doc->undoStack(), &QUndoStack::cleanChanged, this, &OwnTestEditor::refresh);
    newTest();
    // As large as the test window's maps want, within the screen (any scale factor).
    QSize size(1200, 760);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);
}

OwnTestEditor::~OwnTestEditor()
{
    // The preview has no parent that would delete it. It must go before the session and the
    // temporary folder it was opened with, and this body runs before either is destroyed.
    if (m_preview)
        delete m_preview;
}

// Null while no preview is open.
MapTestWindow *OwnTestEditor::previewWindow() const
{
    return m_preview;
}

// Creates the widgets first and connects them at the end, because the handlers use widgets from
// several parts of the window. The object names are fixed identifiers, separate from the captions
// shown.
void OwnTestEditor::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    toolBar = named(new QToolBar(this), "pasek");
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    outer->addWidget(toolBar);

    newAction = named(toolBar->addAction(QStringLiteral("Nowy test")), "nowy");
    newAction->setShortcut(QKeySequence::New);
    openAction = named(toolBar->addAction(QStringLiteral("Otwórz")), "otworz");
    auto *openMenu = new QMenu(this);
    openAction->setMenu(openMenu);
    // Filled each time it opens, so tests saved, imported or deleted meanwhile are shown as they
    // are on disk.
    connect(openMenu, &QMenu::aboutToShow, this, &OwnTestEditor::fillOpenMenu);
    // The action has no handler of its own; a click on the button has to open the menu at once.
    if (auto *b = qobject_cast<QToolButton *>(toolBar->widgetForAction(openAction)))
        b->setPopupMode(QToolButton::InstantPopup);
    saveAction = named(toolBar->addAction(QStringLiteral("Zapisz")), "zapisz");
    saveAction->setShortcut(QKeySequence::Save);
    toolBar->addSeparator();
    // Fixed captions (the toolbar does not jump); what would be undone is the action's hint.
    QUndoStack *stack = m_doc->undoStack();
    undoAction = named(toolBar->addAction(QStringLiteral("Cofnij")), "cofnij");
    undoAction->setShortcut(QKeySequence::Undo);
    redoAction = named(toolBar->addAction(QStringLiteral("Ponów")), "ponow");
    redoAction->setShortcut(QKeySequence::Redo);
    // The stack reports changes only, and an empty stack gives none, so the starting state is set
    // by hand.
    undoAction->setEnabled(false);
    redoAction->setEnabled(false);
    connect(undoAction, &QAction::triggered, stack, &QUndoStack::undo);
    connect(redoAction, &QAction::triggered, stack, &QUndoStack::redo);
    connect(stack, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
    connect(stack, &QUndoStack::undoTextChanged, undoAction, [this](const QString &t) {
        undoAction->setToolTip(t.isEmpty() ? QStringLiteral("Cofnij") : QStringLiteral("Cofnij: ") + t);
    });
    connect(stack, &QUndoStack::redoTextChanged, redoAction, [this](const QString &t) {
        redoAction->setToolTip(t.isEmpty() ? QStringLiteral("Ponów") : QStringLiteral("Ponów: ") + t);
    });
    toolBar->addSeparator();
    previewAction = named(toolBar->addAction(QStringLiteral("Podgląd (jak uczeń)")), "podglad");
    previewAction->setShortcut(QKeySequence(Qt::Key_F5));
    toolBar->addSeparator();
    exportAction = named(toolBar->addAction(QStringLiteral("Eksportuj do pliku...")), "eksportuj");
    importAction = named(toolBar->addAction(QStringLiteral("Importuj z pliku...")), "importuj");
    toolBar->addSeparator();
    deleteTestAction = named(toolBar->addAction(QStringLiteral("Usuń test")), "usun_test");

    auto *body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    outer->addLayout(body, 1);
    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("Panel_boczny"));
    side->setFixedWidth(fontMetrics().averageCharWidth() * 50);
    auto *form = new QVBoxLayout(side);
    form->setContentsMargins(0, 0, 0, 0);
    auto *titleLabel = new QLabel(QStringLiteral("&Tytuł testu:"), side);
    titleEdit = named(new QLineEdit(side), "tytul");
    titleEdit->setMaxLength(OwnTestRules::MaxTitleLength);
    titleEdit->setPlaceholderText(QStringLiteral("np. Rzeki mojego województwa"));
    titleLabel->setBuddy(titleEdit);
    form->addWidget(titleLabel);
    form->addWidget(titleEdit);

    auto *mapLabel = new QLabel(QStringLiteral("&Mapa:"), side);
    baseMapBox = named(new QComboBox(side), "mapy_programu");
    mapLabel->setBuddy(baseMapBox);
    // A prompt, not a map: it takes index 0, so map n of BaseMaps::all() stands at n + 1, and the
    // handler below subtracts one.
    baseMapBox->addItem(QStringLiteral("Mapa programu..."));
    for (const BaseMaps::Map &m : BaseMaps::all()) {
        baseMapBox->addItem(QString::fromUtf8(m.caption));
        // A missing map stays in the list, because leaving it out would shift the numbers of the
        // maps after it. Writing 0 to the role below Qt::UserRole, where the combo box's standard
        // model keeps item flags, clears them and makes the entry unselectable.
        if (!ProgramDir::exists(QString::fromUtf8(m.file)))
            baseMapBox->setItemData(baseMapBox->count() - 1, 0, Qt::UserRole - 1); // not shipped: disabled
    }
    pictureButton = named(new QPushButton(QStringLiteral("Obraz z &pliku (JPG, PNG)..."), side), "obraz_z_pliku");
    form->addWidget(mapLabel);
    form->addWidget(baseMapBox);
    form->addWidget(pictureButton);

    auto *listLabel = new QLabel(QStringLiteral("&Znaczniki: kliknij mapę, aby postawić znacznik, i wpisz jego nazwę. "
                                                "Ramki i kropki przeciągnij myszą."), side);
    listLabel->setWordWrap(true);
    markerList = named(new QTableWidget(0, 1, side), "znaczniki");
    markerList->setHorizontalHeaderLabels({QStringLiteral("Nazwa")});
    markerList->horizontalHeader()->setStretchLastSection(true);
    markerList->setSelectionBehavior(QAbstractItemView::SelectRows);
    markerList->setSelectionMode(QAbstractItemView::SingleSelection);
    // A cell opens for typing as soon as it becomes current, without a double click.
    markerList->setEditTriggers(QAbstractItemView::AllEditTriggers);
    listLabel->setBuddy(markerList);
    form->addWidget(listLabel);
    form->addWidget(markerList, 1);
    auto *buttons = new QHBoxLayout;
    upButton = named(new QPushButton(QStringLiteral("W &górę"), side), "w_gore");
    downButton = named(new QPushButton(QStringLiteral("W &dół"), side), "w_dol");
    removeButton = named(new QPushButton(QStringLiteral("&Usuń znacznik"), side), "usun_znacznik");
    buttons->addWidget(upButton);
    buttons->addWidget(downButton);
    buttons->addWidget(removeButton);
    form->addLayout(buttons);
    problemsLabel = named(new QLabel(side), "uwagi");
    problemsLabel->setWordWrap(true);
    // Shown letter for letter; left to guess the format, QLabel could take a "<" in a note for
    // markup.
    problemsLabel->setTextFormat(Qt::PlainText);
    problemsLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Room for six lines, the most entries refresh() writes here: five notes and the count of the
    // rest. The panel keeps its layout as notes come and go.
    problemsLabel->setMinimumHeight(fontMetrics().height() * 6);
    form->addWidget(problemsLabel);
    body->addWidget(side);

    mapScroll = named(new QScrollArea(this), "box");
    canvas = new OwnTestCanvas(*m_doc, mapScroll);
    mapScroll->setWidget(canvas);
    // The canvas sets its own size from the picture and the area scrolls over it. Stretching it
    // would add ground outside the picture, where addMarker() refuses a click.
    mapScroll->setWidgetResizable(false);
    body->addWidget(mapScroll, 1);

    connect(newAction, &QAction::triggered, this, [this] { confirmDiscard([this] { newTest(); }); });
    connect(saveAction, &QAction::triggered, this, &OwnTestEditor::save);
    connect(previewAction, &QAction::triggered, this, &OwnTestEditor::preview);
    connect(exportAction, &QAction::triggered, this, [this] {
        // The export reads the saved folder, not the document in memory, so unsaved edits would be
        // missing from the archive.
        if (m_folder.isEmpty() || m_doc->isModified()) {
            Msg::info(Caption, QStringLiteral("Zapisz test, zanim go wyeksportujesz."));
            return;
        }
        const QString suggested = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
                                  + QFileInfo(m_folder).fileName() + OwnTestArchive::Suffix;
        Dialogs::get().saveFile(QStringLiteral("Eksportuj test"), ArchiveFilter, suggested, this, [this](QString path) {
            if (path.isEmpty())
                return;
            // A name typed without the ending gets it: "rzeki" becomes "rzeki.orbivo-test", and
            // "rzeki.zip" becomes "rzeki.zip.orbivo-test".
            if (!path.endsWith(OwnTestArchive::Suffix))
                path += OwnTestArchive::Suffix;
            if (exportTest(path))
                Msg::info(Caption, QStringLiteral("Test zapisano w pliku %1. Przekaż ten plik innym nauczycielom; "
                                                  "zaimportują go w swoim edytorze.").arg(QDir::toNativeSeparators(path)));
        });
    });
    connect(importAction, &QAction::triggered, this, [this] {
        // The question comes before the file dialog, since a successful import opens the imported
        // test in place of the current one.
        confirmDiscard([this] {
            Dialogs::get().openFile(QStringLiteral("Importuj test"), ArchiveFilter, QString(), this,
                                    [this](const QString &path) {
                                        if (!path.isEmpty())
                                            importTest(path);
                                    });
        });
    });
    connect(deleteTestAction, &QAction::triggered, this, &OwnTestEditor::deleteTest);
    // textEdited reports the teacher's typing only; with textChanged, the setText() in refresh()
    // would come back here as an edit.
    connect(titleEdit, &QLineEdit::textEdited, this, [this](const QString &t) { m_doc->setTitle(t); });
    connect(baseMapBox, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        if (i > 0)
            chooseBaseMap(i - 1);
        // Back to the prompt: the box starts an action and doesn't show which map is in use.
        baseMapBox->setCurrentIndex(0);
    });
    connect(pictureButton, &QPushButton::clicked, this, [this] {
        Dialogs::get().openFile(QStringLiteral("Obraz mapy"),
                                QStringLiteral("Obrazy (*.jpg *.jpeg *.png)|*.jpg;*.jpeg;*.png"), QString(), this,
                                [this](const QString &path) {
                                    if (!path.isEmpty())
                                        choosePicture(path);
                                });
    });
    // Rows count from 0 and markers from 1. Without the m_listing check, filling the list would be
    // recorded as renaming.
    connect(markerList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_listing)
            m_doc->rename(item->row() + 1, item->text());
    });
    // The row is -1 when no cell is current, which selects marker 0, that is, none.
    connect(markerList, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_listing)
            canvas->setSelected(row + 1);
    });
    // Receives the canvas's selection. A negative number is no marker but the signal that the
    // limit has been reached.
    connect(canvas, &OwnTestCanvas::selectedChanged, this, [this](int k) {
        if (k < 0) {
            Msg::info(Caption, QStringLiteral("Test może mieć najwyżej %1 znaczników.").arg(OwnTestRules::MaxMarkers));
            return;
        }
        // The list may lag behind the document, because the canvas hears changed() first and can
        // report a new selection before refreshList() has run; hence the check against rowCount().
        if (k > 0 && k <= markerList->rowCount() && markerList->currentRow() != k - 1) {
            m_listing = true;
            markerList->setCurrentCell(k - 1, 0);
            m_listing = false;
        }
        // Brings the row count in line with the document, so the row check in the next step also
        // guards the lookup in the marker list.
        refresh();
        // A new marker waits for its name: the list takes the typing at once.
        if (k > 0 && k <= markerList->rowCount() && m_doc->test().markers.at(k - 1).name.isEmpty())
            markerList->editItem(markerList->item(k - 1, 0));
    });
    connect(upButton, &QPushButton::clicked, this, [this] {
        const int k = canvas->selected();
        if (k > 1) {
            m_doc->reorder(k, k - 1);
            // The selection follows the marker, not the number, so repeated clicks carry the same
            // marker further up.
            canvas->setSelected(k - 1);
        }
    });
    connect(downButton, &QPushButton::clicked, this, [this] {
        const int k = canvas->selected();
        if (k > 0 && k < m_doc->markerCount()) {
            m_doc->reorder(k, k + 1);
            canvas->setSelected(k + 1);
        }
    });
    connect(removeButton, &QPushButton::clicked, this, [this] {
        if (canvas->selected() > 0)
            m_doc->removeMarker(canvas->selected());
    });
}

// Makes the table match the document while m_listing silences its signals. The selected number is
// read first and set again at the end, since changing the row count can move the current cell.
void OwnTestEditor::refreshList()
{
    const OwnTest &t = m_doc->test();
    m_listing = true;
    const int current = canvas->selected();
    markerList->setRowCount(int(t.markers.size()));
    QStringList numbers;
    for (int i = 0; i < t.markers.size(); ++i) {
        QTableWidgetItem *item = markerList->item(i, 0);
        // Existing items are kept and rewritten only where the name differs; new ones are made
        // just for added rows.
        if (!item) {
            item = new QTableWidgetItem;
            markerList->setItem(i, 0, item);
        }
        if (item->text() != t.markers.at(i).name)
            item->setText(t.markers.at(i).name);
        numbers << QString::number(i + 1);
    }
    // The headers are the marker numbers, written anew because a removal or reordering shifts
    // them.
    markerList->setVerticalHeaderLabels(numbers);
    if (current > 0 && current <= markerList->rowCount())
        markerList->setCurrentCell(current - 1, 0);
    m_listing = false;
}

// Rewrites the window from the document and can be called at any time after buildUi(). It runs
// after each change of the test, when the saved state flips and when the selection changes.
void OwnTestEditor::refresh()
{
    const OwnTest &t = m_doc->test();
    // setText() puts the cursor at the end, so writing an equal title would disturb typing in the
    // middle of it.
    if (titleEdit->text() != t.title)
        titleEdit->setText(t.title);
    refreshList();
    canvas->resize(canvas->sizeHint());
    const int k = canvas->selected();
    upButton->setEnabled(k > 1);
    downButton->setEnabled(k > 0 && k < t.markers.size());
    removeButton->setEnabled(k > 0);
    const QStringList problems = OwnTestRules::problems(t);
    if (problems.isEmpty()) {
        problemsLabel->setStyleSheet(QStringLiteral("color: darkgreen;"));
        problemsLabel->setText(QStringLiteral("Test jest gotowy do zapisania (%1 znaczników).").arg(t.markers.size()));
    } else {
        problemsLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
        // With eight problems, five are listed and the last line counts the other 3.
        QStringList shown = problems.mid(0, 5);
        if (problems.size() > 5)
            shown << QStringLiteral("… i %1 innych uwag.").arg(problems.size() - 5);
        problemsLabel->setText(shown.join(QLatin1Char('\n')));
    }
    // A folder means the test has been saved at least once. Export stays enabled with unsaved
    // edits too; its handler then asks for a save.
    const bool saved = !m_folder.isEmpty();
    exportAction->setEnabled(saved);
    deleteTestAction->setEnabled(saved);
    previewAction->setEnabled(problems.isEmpty());
    QString title = Caption;
    if (!t.title.isEmpty())
        title += QStringLiteral(" – ") + t.title;
    setWindowTitle(title + (m_doc->isModified() ? QStringLiteral(" *") : QString()));
}

void OwnTestEditor::newTest()
{
    // Cleared before reset(), whose changed() signal runs refresh(), and that reads m_folder to
    // enable export and deletion. Unsaved changes are dropped without a question, so callers ask
    // first.
    m_folder.clear();
    OwnTest t;
    m_doc->reset(t);
    canvas->setSelected(0);
    refresh();
}

bool OwnTestEditor::openTest(const QString &folder)
{
    OwnTest t;
    QString error;
    // Loaded into a local test, so a failure leaves the open test, its folder and its undo history
    // as they were.
    if (!OwnTestFiles::load(folder, &t, &error)) {
        Msg::warning(Caption, QStringLiteral("Nie można otworzyć testu z folderu %1: %2")
                                  .arg(QFileInfo(folder).fileName(), error));
        return false;
    }
    // Absolute, because save() compares this path as text with the folder found by title.
    m_folder = QFileInfo(folder).absoluteFilePath();
    m_doc->reset(t);
    canvas->setSelected(0);
    refresh();
    return true;
}

// Returns true only once the files are written; confirmDiscard() relies on this to keep the open
// test when saving fails. The checks run from the test itself to the disk, and each failure leaves
// m_folder and the modified mark unchanged.
bool OwnTestEditor::save()
{
    const OwnTest &t = m_doc->test();
    const QStringList problems = OwnTestRules::problems(t);
    if (!problems.isEmpty()) {
        Msg::warning(Caption, QStringLiteral("Tego testu nie można jeszcze zapisać:\n\n") + problems.join(QLatin1Char('\n')));
        return false;
    }
    QString error;
    if (!OwnTestLibrary::ensureRoot(&error)) {
        Msg::error(Caption, error);
        return false;
    }
    const OwnTestLibrary::Entry same = OwnTestLibrary::byTitle(t.title);
    // Finding this very test under its title is fine; another folder with the same title stops the
    // save. For a test not yet saved, m_folder is empty, so a match with another test counts as a
    // clash.
    if (!same.folder.isEmpty() && QFileInfo(same.folder).absoluteFilePath() != m_folder) {
        Msg::warning(Caption, QStringLiteral("Masz już własny test o tytule „%1”. Nadaj temu testowi inny tytuł.").arg(t.title));
        return false;
    }
    // The folder is chosen from the title on the first save. A test retitled later stays where it
    // is, so its folder name may differ from its title.
    const QString folder = m_folder.isEmpty() ? OwnTestLibrary::folderFor(t.title) : m_folder;
    if (!OwnTestFiles::save(t, folder, &error)) {
        Msg::error(Caption, error);
        return false;
    }
    // Set before markSaved(), which can trigger refresh() through cleanChanged; that call already
    // has to see the folder. The refresh() below covers a stack that was clean before, when no
    // such signal comes.
    m_folder = QFileInfo(folder).absoluteFilePath();
    m_doc->markSaved();
    refresh();
    emit ownTestsChanged();
    return true;
}

// Shows the document as it stands, unsaved edits included, and leaves m_folder and the modified
// mark alone.
void OwnTestEditor::preview()
{
    const OwnTest &t = m_doc->test();
    const QStringList problems = OwnTestRules::problems(t);
    if (!problems.isEmpty()) {
        Msg::warning(Caption, QStringLiteral("Podgląd będzie możliwy, gdy test będzie poprawny:\n\n") + problems.join(QLatin1Char('\n')));
        return;
    }
    // The old window goes before its temporary folder is replaced below, as that deletes the files
    // it was opened on.
    if (m_preview)
        delete m_preview;
    // The preview runs on files written aside, read by the test window as any test.
    m_previewDir = std::make_unique<QTemporaryDir>();
    QString error;
    const QString folder = m_previewDir->filePath(QStringLiteral("podglad"));
    // An invalid temporary folder leaves the error text empty, hence the general message in that
    // case.
    if (!m_previewDir->isValid() || !OwnTestFiles::save(t, folder, &error)) {
        Msg::error(Caption, error.isEmpty() ? QStringLiteral("Nie można przygotować podglądu.") : error);
        return;
    }
    // One session serves all previews of this editor; as its child it stays until the editor is
    // destroyed.
    if (!m_previewSession)
        m_previewSession = new Session(this);
    m_previewSession->setTestTitle(OwnTestLibrary::resultTitle(t.title));
    // No parent, so it is a window of its own; the destructor and closeEvent() have to deal with
    // it themselves.
    m_preview = new MapTestWindow(OwnTestFiles::fileSet(folder), *m_previewSession, m_settings, nullptr);
    m_preview->setAttribute(Qt::WA_DeleteOnClose);
    m_preview->setWindowTitle(QStringLiteral("Podgląd: ") + t.title);
    // The window deletes itself on closing, and this keeps m_preview from pointing at it
    // afterwards.
    connect(m_preview, &QObject::destroyed, this, [this] { m_preview = nullptr; });
    // The zero timer lets the test window finish its own signal before the message appears, so the
    // outcome is copied into the handler. The window may be gone by then, which is why m_preview
    // is checked again before its close rule is changed.
    connect(m_preview, &MapTestWindow::finished, this, [this](const Outcome &o) {
        // Nothing is saved from a preview: the result is only shown.
        QTimer::singleShot(0, this, [this, o] {
            Msg::info(QStringLiteral("Podgląd testu"),
                      QStringLiteral("Dobrze: %1, źle: %2 z %3. Ocena: %4.\n\nWynik podglądu nie jest zapisywany.")
                          .arg(o.good).arg(o.bad).arg(o.tasks).arg(o.grade));
            if (m_preview)
                m_preview->run().setCloseRule(TestRun::CloseRule::Normal);
        });
    });
    // The test window is laid out for the whole screen, as the pupil sees it (also where no
    // window manager maximises it).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_preview->setGeometry(screen->availableGeometry());
    m_preview->showMaximized();
}

// Exports what is on disk in m_folder; the caller makes sure that the test has been saved and is
// unmodified.
bool OwnTestEditor::exportTest(const QString &archivePath)
{
    QString error;
    if (!OwnTestArchive::exportTo(m_folder, archivePath, &error)) {
        Msg::error(Caption, error);
        return false;
    }
    return true;
}

bool OwnTestEditor::importTest(const QString &archivePath)
{
    OwnTestArchive::Imported imported;
    QString error;
    // Refuse stops at a different test with the same title. The same test already being there
    // counts as success: alreadyThere is set, the message differs, and the test is opened all the
    // same.
    if (!OwnTestArchive::importFrom(archivePath, OwnTestArchive::Existing::Refuse, &imported, &error)) {
        Msg::warning(Caption, error);
        return false;
    }
    emit ownTestsChanged();
    if (imported.alreadyThere)
        Msg::info(Caption, QStringLiteral("Test „%1” już jest wśród Twoich testów.").arg(imported.title));
    else
        Msg::info(Caption, QStringLiteral("Zaimportowano test „%1”. Znajdziesz go w menu Testy > Własne testy.").arg(imported.title));
    return openTest(imported.folder);
}

void OwnTestEditor::deleteTest()
{
    if (m_folder.isEmpty())
        return;
    // Copied now, because m_folder may name another test by the time the question is answered.
    const QString folder = m_folder;
    Msg::yesNo(Caption, QStringLiteral("Usunąć test „%1” z Twoich testów? Tego nie da się cofnąć.").arg(m_doc->test().title),
               this, [this, folder] {
                   // The test asked about, even if another one was opened meanwhile.
                   QDir(folder).removeRecursively();
                   emit ownTestsChanged();
                   // The window is emptied only if it still shows the deleted test. newTest() then
                   // drops unsaved edits as well, without asking.
                   if (m_folder == folder)
                       newTest();
               });
}

// The index counts from 0 in BaseMaps::all(), without the prompt of the combo box. On failure the
// current picture stays.
bool OwnTestEditor::chooseBaseMap(int index)
{
    if (index < 0 || index >= BaseMaps::all().size())
        return false;
    const QString file = QString::fromUtf8(BaseMaps::all().at(index).file);
    QImage image(ProgramDir::file(file));
    // Null for a missing file and for one that can't be decoded; both get the same message.
    if (image.isNull()) {
        Msg::warning(Caption, QStringLiteral("Brak mapy %1 w folderze programu.").arg(file));
        return false;
    }
    setPicture(image);
    return true;
}

bool OwnTestEditor::choosePicture(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // Asked before read(), so a huge picture is turned away without being decoded. The product
    // needs 64 bits: 60000 × 60000 is 3.6 billion, too much for int. If the reader can't tell the
    // size, the file size alone decides here.
    if (QFileInfo(path).size() > MaxChosenPictureBytes || (size.isValid() && qint64(size.width()) * size.height() > MaxChosenPixels)) {
        Msg::warning(Caption, QStringLiteral("Obraz %1 jest za duży. Wybierz mniejszy obraz.").arg(QFileInfo(path).fileName()));
        return false;
    }
    const QByteArray format = reader.format();
    QImage image;
    // Goes by the format the reader found, not by the file's ending: a BMP renamed to .png is
    // refused.
    if ((format != "jpeg" && format != "png") || !reader.read(&image) || image.isNull()) {
        Msg::warning(Caption, QStringLiteral("Plik %1 nie jest obrazem JPG ani PNG, który da się odczytać.").arg(QFileInfo(path).fileName()));
        return false;
    }
    // Measured on the picture as chosen, before any fitting by the document.
    if (image.width() < OwnTestRules::MinPictureWidth || image.height() < OwnTestRules::MinPictureHeight) {
        Msg::warning(Caption, QStringLiteral("Obraz jest za mały (%1 × %2 pikseli); potrzeba co najmniej %3 × %4.")
                                  .arg(image.width()).arg(image.height()).arg(OwnTestRules::MinPictureWidth).arg(OwnTestRules::MinPictureHeight));
        return false;
    }
    setPicture(image);
    return true;
}

void OwnTestEditor::setPicture(const QImage &image)
{
    // Fitted here only to learn whether the size changes; the document does its own fitting, so it
    // gets the original picture.
    const bool scaled = OwnTestRules::fitted(image).size() != image.size();
    m_doc->setPicture(image);
    if (scaled)
        Msg::info(Caption, QStringLiteral("Obraz był większy niż %1 pikseli, więc go zmniejszono.").arg(OwnTestRules::MaxPictureSide));
}

void OwnTestEditor::fillOpenMenu()
{
    QMenu *menu = openAction->menu();
    // Removes the entries of the last opening, which would otherwise pile up.
    menu->clear();
    const QList<OwnTestLibrary::Entry> entries = OwnTestLibrary::list();
    if (entries.isEmpty())
        menu->addAction(QStringLiteral("(nie masz jeszcze własnych testów)"))->setEnabled(false);
    for (const OwnTestLibrary::Entry &e : entries) {
        // A test that can't be read stays visible but disabled, under its folder name, as its
        // title may be unknown.
        if (!e.ok) {
            QAction *a = menu->addAction(QStringLiteral("%1 (uszkodzony)").arg(QFileInfo(e.folder).fileName()));
            a->setEnabled(false);
            a->setToolTip(e.problem);
            continue;
        }
        // A copy for the handler, which runs long after this loop and its list are gone.
        const QString folder = e.folder;
        connect(menu->addAction(e.title), &QAction::triggered, this, [this, folder] {
            confirmDiscard([this, folder] { openTest(folder); });
        });
    }
}

// Runs go at once when nothing is unsaved, otherwise after the answer, so code following a call
// must not assume it has run. Cancel drops it, a failed save drops it too, and No runs it with the
// changes still unsaved.
void OwnTestEditor::confirmDiscard(const std::function<void()> &go)
{
    if (!m_doc->isModified()) {
        go();
        return;
    }
    // The handler holds its own copy of go, since the caller's function may no longer exist when
    // the answer comes.
    Dialogs::get().message(Caption, QStringLiteral("Test ma niezapisane zmiany. Zapisać je?"), Dialogs::Icon::Question,
                           Dialogs::Buttons::YesNoCancel, this, [this, go](Dialogs::Answer a) {
                               if (a == Dialogs::Answer::Cancel)
                                   return;
                               if (a == Dialogs::Answer::Yes && !save())
                                   return;
                               go();
                           });
}

// With unsaved changes the window stays while the question is open; once answered it closes
// again, this time for good.
void OwnTestEditor::closeEvent(QCloseEvent *event)
{
    // The flag lets the second close pass without a question. After the answer No the document is
    // still modified, so without it the teacher would be asked again and again.
    if (!m_closeConfirmed && m_doc->isModified()
        && !CloseQuestion::closesNow([this](const std::function<void()> &go) { confirmDiscard(go); },
                                     [this] {
                                         // Set before close(), which enters closeEvent() again
                                         // straight away.
                                         m_closeConfirmed = true;
                                         close();
                                     })) {
        event->ignore();
        return;
    }
    m_closeConfirmed = false;
    // The preview belongs to this editor's session and files, so it closes along with it.
    if (m_preview)
        m_preview->close();
    event->accept();
}
