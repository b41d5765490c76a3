/*
 * Holds the process-wide state the fuzz targets run on. setUp() builds it on its first call, and
 * the file helpers call setUp() themselves, so the paths they form lie in the one scratch folder.
 * Message boxes and other dialogs are answered before the opening call returns, so no event loop
 * is needed. A failure to make the folder or write a file aborts the run, as a failed check does.
 */
#include "fuzzsupport.h"

#include "platform/dialogs.h"
#include "platform/programdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

int shown = 0;

// Every message box answered at once: Ok, or No to a question (nothing is destroyed on a guess).
class QuietDialogs : public Dialogs
{
public:
    void openMessage(const QString &, const QString &, Icon, Buttons buttons, Answered then) override
    {
        ++shown;
        then(buttons == Buttons::Ok ? Answer::Ok : Answer::No);
    }
    // A false flag or an empty path stands for a cancelled dialog.
    void openInput(const QString &, const QString &, const QString &, Typed then) override { then(false, QString()); }
    void openFileDialog(const QString &, const QString &, const QString &, Chosen then) override { then(QString()); }
    void openPrint(const QTextDocument *, const QString &, Printed then) override { then(false); }
};

QString makeFolder()
{
    // Memory-backed when the system has it: the targets write files on every input.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    // Static, so the folder lasts until normal exit and is then removed; abort() runs no
    // destructors and leaves it behind.
    static QTemporaryDir dir(base + QStringLiteral("/orbivo-fuzz-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no scratch folder in %s\n", qPrintable(base));
        std::abort();
    }
    return dir.path();
}

} // namespace

namespace Fuzz {

const QString &setUp()
{
    static const QString folder = [] {
        // Static because QCoreApplication keeps using argc and argv for its whole life.
        static int argc = 1;
        static char name[] = "orbivo-fuzz";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        static QuietDialogs dialogs;
        Dialogs::install(&dialogs);
        const QString path = makeFolder();
        ProgramDir::setPath(path);
        qputenv("ORBIVO_SYSTEM_DIR", QFile::encodeName(path));
        return path;
    }();
    return folder;
}

QList<QByteArray> parts(const uint8_t *data, size_t size, int count)
{
    const QByteArray all = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QByteArray cut = QByteArrayLiteral("\n@@\n");
    QList<QByteArray> out;
    qsizetype from = 0;
    // With count 2 and "a\n@@\nb", the cut is at 1: the first part is mid(0, 2), "a\n", and the
    // rest starts at 1 + 4 = 5, "b".
    while (out.size() < count - 1) {
        const qsizetype at = all.indexOf(cut, from);
        if (at < 0)
            break;
        out.append(all.mid(from, at + 1 - from));
        from = at + cut.size();
    }
    // Without a cut this can share the caller's bytes, so the parts must not outlive data.
    out.append(all.mid(from));
    while (out.size() < count)
        out.append(QByteArray());
    return out;
}

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = setUp() + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

void clearFolder()
{
    QDir dir(setUp());
    // Sub-folders are left alone; a target that fills one has to remove it itself.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        dir.remove(name);
}

QByteArray readFile(const QString &name, bool *exists)
{
    QFile f(setUp() + QLatin1Char('/') + name);
    const bool open = f.open(QIODevice::ReadOnly);
    // A file that cannot be opened counts as missing; an existing empty one sets true.
    if (exists)
        *exists = open;
    return open ? f.readAll() : QByteArray();
}

int messagesShown()
{
    return shown;
}

} // namespace Fuzz
