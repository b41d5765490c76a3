#pragma once
// "Edytor własnych testów": the teacher makes a map test of their own. A title, a map (one of the
// program's maps without markers, or any JPG or PNG), markers placed by clicking the map, each
// with its name typed in the list; boxes dragged where they read best; markers reordered, moved
// and deleted; every change undoable. What keeps the test from being saved is listed in Polish
// below the markers. "Podgląd" runs the test in the test window as a pupil sees it; "Zapisz"
// puts it into "Własne testy"; the test is exported to and imported from ".orbivo-test" files.

#include <QWidget>

#include <functional>
#include <memory>

class MapTestWindow;
class OwnTestCanvas;
class OwnTestDocument;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QTemporaryDir;
class QToolBar;
class Session;
class Settings;

class OwnTestEditor : public QWidget
{
    Q_OBJECT
public:
    explicit OwnTestEditor(const Settings &settings, QWidget *parent = nullptr);
    ~OwnTestEditor() override;

    OwnTestDocument &document() { return *m_doc; }
    // The folder the test is saved in; empty for a new test not yet saved.
    QString folder() const { return m_folder; }

    // --- controls (object names for tests and readers) ---
    QToolBar *toolBar = nullptr;        // pasek
    QAction *newAction = nullptr;       // nowy
    QAction *openAction = nullptr;      // otworz
    QAction *saveAction = nullptr;      // zapisz
    QAction *previewAction = nullptr;   // podglad
    QAction *undoAction = nullptr;      // cofnij
    QAction *redoAction = nullptr;      // ponow
    QAction *exportAction = nullptr;    // eksportuj
    QAction *importAction = nullptr;    // importuj
    QAction *deleteTestAction = nullptr; // usun_test
    QLineEdit *titleEdit = nullptr;     // tytul
    QComboBox *baseMapBox = nullptr;    // mapy_programu
    QPushButton *pictureButton = nullptr; // obraz_z_pliku
    QTableWidget *markerList = nullptr; // znaczniki
    QPushButton *upButton = nullptr;    // w_gore
    QPushButton *downButton = nullptr;  // w_dol
    QPushButton *removeButton = nullptr; // usun_znacznik
    QLabel *problemsLabel = nullptr;    // uwagi
    QScrollArea *mapScroll = nullptr;   // box
    OwnTestCanvas *canvas = nullptr;    // mapa
    MapTestWindow *previewWindow() const;

    // --- the commands ---
    void newTest();
    bool openTest(const QString &folder); // false (with a message) when the loader refuses it
    bool save();                          // false when not saved (the reason shown)
    void preview();
    bool exportTest(const QString &archivePath);
    bool importTest(const QString &archivePath);
    void deleteTest();
    bool chooseBaseMap(int index);        // index into BaseMaps::all()
    bool choosePicture(const QString &path);

signals:
    // The own tests changed on disk (saved, imported, deleted): menus list them again.
    void ownTestsChanged();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    void refresh();
    void refreshList();
    void fillOpenMenu();
    // Asks about unsaved changes (Yes saves them first); `go` runs unless the answer is Cancel or
    // the saving fails.
    void confirmDiscard(const std::function<void()> &go);
    void setPicture(const QImage &image);

    const Settings &m_settings;
    std::unique_ptr<OwnTestDocument> m_doc;
    QString m_folder;
    bool m_closeConfirmed = false;
    bool m_listing = false;
    std::unique_ptr<QTemporaryDir> m_previewDir;
    Session *m_previewSession = nullptr;
    MapTestWindow *m_preview = nullptr;
};
