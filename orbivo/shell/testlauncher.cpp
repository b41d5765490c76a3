#include "testlauncher.h"

#include "owntests/owntestfiles.h"
#include "owntests/owntestlibrary.h"
#include "protocol/protocol.h"
#include "platform/programdir.h"
#include "platform/system.h"
#include "quiz/misseditems.h"
#include "quiz/practice.h"
#include "quiz/series.h"
#include "session/session.h"

void TestLauncher::launch(const TestEntry &entry, std::unique_ptr<TestMode> mode)
{
    m_session.stopSeries();
    m_session.setTestTitle(entry.titleText());
    m_host.beginLaunch(QString::fromUtf8(entry.panelText), QString());
    const TestFileSet files = entry.files();
    const int missing = firstMissing(files);
    if (missing >= 0) {
        fail(entry, missing);
        return;
    }
    m_host.openTestWindow(files, mode ? std::move(mode) : TestModes::test());
}

bool TestLauncher::launchFromWizard(const TestEntry &entry, const QString &panelText)
{
    m_session.stopSeries();
    m_session.setTestTitle(entry.titleText());
    m_host.beginLaunch(panelText, QString());
    const TestFileSet files = entry.files();
    const int missing = firstMissing(files);
    if (missing >= 0) {
        System::defaultCursor();
        showMissingFile(missing);
        m_host.abandonLaunch(true);
        return false;
    }
    m_host.openTestWindow(files, TestModes::test());
    return true;
}

int TestLauncher::firstMissing(const TestFileSet &files)
{
    const QString names[3] = {files.config, files.description, files.picture};
    for (int i = 0; i < 3; ++i) {
        if (!files.exists(names[i]))
            return i;
    }
    return -1;
}

void TestLauncher::showMissingFile(int missingFile)
{
    static const char *const texts[3] = {
        "Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku konfiguracyjnego",
        "Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku zdjęcia opisu",
        "Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku zdjęcia tego testu",
    };
    m_host.tell(LaunchHost::Notice::Information, QStringLiteral("Orbivo: Brak pliku"), QString::fromUtf8(texts[missingFile]));
}

bool TestLauncher::launchOwn(const QString &folder, const QString &title)
{
    m_session.stopSeries();
    m_session.setTestTitle(OwnTestLibrary::resultTitle(title));
    m_host.beginLaunch(OwnTestLibrary::resultTitle(title), QString());
    const TestFileSet files = OwnTestFiles::fileSet(folder);
    QString problem;
    if (firstMissing(files) >= 0 || !OwnTestFiles::check(folder, nullptr, nullptr, &problem)) {
        System::defaultCursor();
        if (m_session.isClient()) {
            m_session.sendToServer(missingFileReport());
            m_host.abandonLaunch(false);
            m_host.resumeServerPoll();
            return false;
        }
        m_host.tell(LaunchHost::Notice::Warning, QStringLiteral("Orbivo: Własny test"),
                    QStringLiteral("Nie można otworzyć testu „%1”: %2").arg(title, problem.isEmpty() ? QStringLiteral("brak pliku.") : problem));
        m_host.abandonLaunch(true);
        return false;
    }
    m_host.openTestWindow(files, TestModes::test());
    return true;
}

bool TestLauncher::launchReview(const QString &pupil, const QString &map, Refusal *refusal)
{
    if (m_session.isClient())
        return false;
    MissedItems items(pupil);
    MissedItems::LoadReport report;
    if (!items.load(ProgramDir::writablePath(), &report)) {
        *refusal = Refusal{report.message, true};
        return false;
    }
    return launchItems(pupil, items.forReview(map), map, refusal);
}

bool TestLauncher::launchRound(const QString &pupil, const QList<MissedItem> &items, Refusal *refusal)
{
    if (m_session.isClient())
        return false;
    return launchItems(pupil, items, QString(), refusal);
}

bool TestLauncher::launchItems(const QString &pupil, const QList<MissedItem> &items, const QString &map,
                               Refusal *refusal)
{
    TestData data;
    QList<Practice::Origin> origins;
    TestFileSet files;
    QString problem;
    if (!Practice::fromMissed(items, &data, &origins, &files, &problem)) {
        *refusal = Refusal{problem, false};
        return false;
    }
    // The answers are remembered under the map picture's file name, as a test of that map does.
    const QString picture = map.isEmpty() ? files.picture : map;
    m_session.stopSeries();
    m_session.setTestTitle(QStringLiteral("Powtórka: ") + pupil);
    m_host.beginLaunch(QStringLiteral("Powtórka błędnych odpowiedzi"), QString());
    m_host.openTestWindow(files, TestModes::review(data, origins, picture, pupil));
    return true;
}

bool TestLauncher::launchOwnByTitle(const QString &title)
{
    const OwnTestLibrary::Entry e = OwnTestLibrary::byTitle(title);
    if (e.folder.isEmpty())
        return false;
    return launchOwn(e.folder, e.title);
}

bool TestLauncher::launchByKey(const QString &key)
{
    // A teacher's own test of the catalogue starts from its folder.
    if (const Catalogue::OwnTest *own = Catalogue::ownByKey(key))
        return launchOwn(own->folder, own->title);
    const TestEntry *e = Catalogue::byKey(key);
    if (!e)
        return false;
    launch(*e);
    return true;
}

bool TestLauncher::launchByCode(int code)
{
    if (const TestEntry *e = Catalogue::byCode(code)) {
        launch(*e);
        return true;
    }
    if (const SeriesMenuEntry *s = Catalogue::seriesByCode(code)) {
        launchSeries(s->code - 58);
        return true;
    }
    return false;
}

bool TestLauncher::launchByTitle(const QString &title)
{
    const TestEntry *e = Catalogue::byTitle(title);
    if (!e)
        return false;
    launch(*e);
    return true;
}

bool TestLauncher::seriesFilesPresent(int number)
{
    return Series::missingFiles(number).isEmpty();
}

void TestLauncher::launchSeries(int number, const QString &label, const QString &status)
{
    const Series::Row *row = Series::row(number);
    if (!row)
        return;
    if (!seriesFilesPresent(number)) {
        m_host.tell(LaunchHost::Notice::Warning, QStringLiteral("Orbivo-Brak plików..."),
                    QStringLiteral("Nie możesz rozwiązać tego tesu ponieważ brakuje plków "
                                   "konfiguracyjnych tego tesu na Twoim dysku"));
        return;
    }
    m_session.startSeries(number, row->total);
    const Series::Step *first = Series::step(number, 1);
    m_session.setTestTitle(label.isEmpty() ? QString::fromUtf8(first->title) : label);
    m_host.beginLaunch(status.isEmpty() ? QString::fromUtf8(first->status) : status,
                       status.isEmpty() ? QString::fromUtf8(first->caption) : status);
    m_host.openTestWindow(first->test().files(), TestModes::test());
}

QString TestLauncher::missingFileReport() const
{
    return Protocol::missingFileLine(m_session.pupilName(), m_session.testTitle());
}

// What a launch does when a file of its test is missing depends on the entry's failure group
// and on the mode: R marks the disconnect reason, C and S report to the classroom server.
void TestLauncher::fail(const TestEntry &entry, int missingFile)
{
    const auto showMessage = [this, missingFile] { showMissingFile(missingFile); };
    const bool client = m_session.isClient();
    System::defaultCursor();
    if (client && entry.group == 'S') {
        if (m_session.connected())
            m_session.setDisconnectReason(Session::DisconnectReason::MissingFile);
        m_session.sendToServer(missingFileReport());
        m_host.abandonLaunch(false);
        m_host.resumeServerPoll();
        return;
    }
    if (client && entry.group == 'C' && missingFile == 0) {
        showMessage();
        m_session.sendToServer(missingFileReport());
        m_host.abandonLaunch(false);
        m_host.resumeServerPoll();
        return;
    }
    if (entry.group == 'R')
        m_session.setDisconnectReason(Session::DisconnectReason::MissingFile);
    showMessage();
    m_host.abandonLaunch(true);
}
