// A teacher's own test ordered in a lesson on 127.0.0.1: the real teacher's server hands the test
// to Orbivo's own classroom client, which lacks it, takes it with the import's checks and starts
// it; a pupil who has it gets no archive; older clients pass the new lines over.

#include "doubles.h"
#include "lesson.h"

#include "core/classroomserver.h"
#include "core/owntestorder.h"
#include "window/testorderdialog.h"
#include "net/classroomclient.h"
#include "net/logindialog.h"
#include "net/owntestreceiver.h"
#include "net/serverconnection.h"
#include "owntests/owntestarchive.h"
#include "owntests/owntestfiles.h"
#include "owntests/owntestlibrary.h"
#include "protocol/owntestlines.h"
#include "protocol/protocol.h"
#include "quiz/maptestwindow.h"
#include "session/session.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {
OwnTest europe()
{
    OwnTest t;
    t.title = QStringLiteral("Stolice Europy");
    t.picture = QImage(QStringLiteral(ORBIVO_DATA_DIR "/Mapa_Europa.jpg"));
    const QStringList names = {"Paryż", "Berlin", "Rzym", "Madryt", "Warszawa"};
    for (int k = 0; k < names.size(); ++k)
        t.markers.append({names.at(k), QPoint(300 + 40 * k, 200 + 100 * k), QPoint(400 + 40 * k, 190 + 100 * k)});
    return t;
}

} // namespace

class TestClassroomOwnTest : public QObject
{
    Q_OBJECT
private slots:
    void orderedToAClientWithoutIt();
    void olderClientsPassTheLinesOver();
    void hostileArchiveFromTheServerIsRefused();
};

void TestClassroomOwnTest::orderedToAClientWithoutIt()
{
    Lesson lesson;
    QVERIFY(lesson.logIn(QStringLiteral("Ola")));
    settings().setOpensWizardAtStart(false);
    // The teacher's test lives on the teacher's computer; the pupil's "Własne testy" is empty.
    QTemporaryDir teacher;
    QString error;
    QVERIFY2(OwnTestFiles::save(europe(), teacher.filePath("Stolice"), &error), qPrintable(error));
    const QByteArray archive = OwnTestArchive::pack(teacher.filePath("Stolice"), &error);
    const QByteArray fingerprint = OwnTestArchive::fingerprint(teacher.filePath("Stolice"));
    QVERIFY(OwnTestLibrary::list().isEmpty());

    QSignalSpy log(lesson.server.get(), &ClassroomServer::logged);
    QCOMPARE(lesson.server->orderOwnTest("Stolice Europy", fingerprint, archive), 1);
    // The offer (the client asks for the test), the archive's pieces as they arrive (imported,
    // the client has it), the start.
    for (int i = 0; i < 100 && !mainWindow()->testWindow(); ++i)
        QVERIFY(lesson.tick());
    QCOMPARE(OwnTestLibrary::usable().size(), 1);
    QCOMPARE(OwnTestArchive::fingerprint(OwnTestLibrary::usable().first().folder), fingerprint);
    QVERIFY(mainWindow()->testWindow());
    QCOMPARE(session().testTitle(), QStringLiteral("Test: Stolice Europy"));
    mainWindow()->testWindow()->loadTick();
    QCOMPARE(mainWindow()->testWindow()->round().markerCount(), 5);
    int sent = 0;
    for (const QList<QVariant> &args : log)
        sent += args.first().toString().startsWith("test „Stolice Europy” wysłany do Ola");
    QCOMPARE(sent, 1);

    // Ordered again: the pupil has it, so only the start comes.
    mainWindow()->testWindow()->run().setCloseRule(TestRun::CloseRule::AfterResultSent);
    mainWindow()->closeActiveChild();
    log.clear();
    QCOMPARE(lesson.server->orderOwnTest("Stolice Europy", fingerprint, archive), 1);
    QVERIFY(lesson.tick()); // the offer: the client has it
    QVERIFY(lesson.tick()); // the start
    QVERIFY(mainWindow()->testWindow());
    for (const QList<QVariant> &args : log)
        QVERIFY(!args.first().toString().contains("wysłany"));

    // The headless console's way: by title from the teacher's "Własne testy" (here the same folder).
    QCOMPARE(orderOwnTestByTitle(*lesson.server, "Nie ma takiego", {}, &error), -1);
    QVERIFY(error.contains("nie ma własnego testu o tytule „Nie ma takiego”"));
    QCOMPARE(ownTestTitles(), QStringList{"Stolice Europy"});
    // The teacher's window lists it after the program's tests.
    TestOrderDialog dialog;
    QListWidgetItem *last = dialog.list->item(dialog.list->count() - 1);
    QCOMPARE(last->text(), QStringLiteral("Własny test: Stolice Europy"));
    dialog.list->setCurrentItem(last);
    QCOMPARE(dialog.ownTitle(), QStringLiteral("Stolice Europy"));
    QCOMPARE(dialog.code(), 0);
}

void TestClassroomOwnTest::olderClientsPassTheLinesOver()
{
    const QByteArray fp = QByteArray(64, 'a');
    for (const QString &line : QStringList{OwnTestLines::offerLine(fp, "Rzeki ^ jeziora"), OwnTestLines::startLine(fp, "x")}
                                   + OwnTestLines::dataLines(fp, QByteArray(100000, 'z'))) {
        QCOMPARE(Protocol::classify(line).kind, Protocol::ServerMessage::Kind::Ignored);
        QVERIFY(Protocol::encodeLine(line).size() < Protocol::MaxLineLength);
    }
    // A title with "^" comes through whole; a later version is not taken for this one.
    QCOMPARE(OwnTestLines::parse(OwnTestLines::offerLine(fp, "Rzeki ^ jeziora")).title, QStringLiteral("Rzeki ^ jeziora"));
    QCOMPARE(OwnTestLines::parse("72^O^" + QString(fp) + "^x").kind, OwnTestLines::Kind::Unsupported);
    QCOMPARE(OwnTestLines::dataLines(fp, QByteArray(OwnTestLines::MaxArchiveBytes + 1, 'z')), QStringList());
}

void TestClassroomOwnTest::hostileArchiveFromTheServerIsRefused()
{
    TestEnvironment env;
    QStringList replies;
    OwnTestReceiver receiver([&](const QString &line) { replies << line; });
    const QByteArray fp = QByteArray(64, 'b');
    // A path leaving the folder, well packed and announced.
    QList<OwnTestArchive::ZipEntry> entries = {{"manifest.json", "{}"}, {"../../../.profile", "evil"}};
    receiver.handle(OwnTestLines::offerLine(fp, "Zły test"));
    QCOMPARE(replies.last(), OwnTestLines::needLine(fp));
    for (const QString &line : OwnTestLines::dataLines(fp, OwnTestArchive::zipOf(entries)))
        receiver.handle(line);
    QVERIFY2(replies.last().startsWith(OwnTestLines::failedLine(fp, "Ten plik nie jest poprawnym testem")), qPrintable(replies.last()));
    QVERIFY(OwnTestLibrary::list().isEmpty());
    QVERIFY(!QFileInfo::exists(env.path("../../.profile")));
    // Pieces out of order, or a start for a test that is not there.
    receiver.handle(OwnTestLines::offerLine(fp, "Zły test"));
    const QStringList pieces = OwnTestLines::dataLines(fp, QByteArray(30000, 'x'));
    receiver.handle(pieces.at(1));
    QVERIFY(replies.last().contains("w złej kolejności"));
    receiver.handle(OwnTestLines::startLine(fp, "Zły test"));
    QVERIFY(replies.last().contains("brak tego testu"));
}

QTEST_MAIN(TestClassroomOwnTest)
#include "tst_classroomowntest.moc"
