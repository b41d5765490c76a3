// orbivo-art: renders Orbivo's pictures and icons from the SVG sources in tools/art and
// synthesises its sounds, as listed in tools/art/art.txt.
//
//   orbivo-art build <repository>              write every output into the repository
//   orbivo-art check <repository>              compare every output with the committed file
//   orbivo-art geo <geodata folder> <repository>   redo the continent outlines in tools/art/gen

#include "geo.h"
#include "manifest.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSet>
#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "orbivo-art: %s\n", qPrintable(message));
    return 1;
}

int buildOrCheck(const QDir &repo, bool check)
{
    art::Manifest manifest;
    QString error;
    if (!art::readManifest(repo, &manifest, &error))
        return fail(error);
    int problems = 0;
    QSet<QString> made;
    for (const art::Output &output : manifest.outputs) {
        made.insert(output.path);
        const QByteArray bytes = output.make(&error);
        if (bytes.isEmpty()) {
            ++problems;
            std::fprintf(stderr, "orbivo-art: %s: %s\n", qPrintable(output.path), qPrintable(error));
            continue;
        }
        const QString path = repo.filePath(output.path);
        if (check) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes) {
                ++problems;
                std::fprintf(stderr, "orbivo-art: %s is missing or differs from its sources\n", qPrintable(output.path));
            }
            continue;
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            ++problems;
            std::fprintf(stderr, "orbivo-art: %s: cannot write\n", qPrintable(output.path));
        }
    }
    // An icon whose source was removed must not linger in the resources.
    for (const QString &folder : manifest.iconFolders) {
        const QStringList pngs = QDir(repo.filePath(folder)).entryList({QStringLiteral("*.png")}, QDir::Files);
        for (const QString &name : pngs) {
            const QString relative = folder + QLatin1Char('/') + name;
            if (made.contains(relative))
                continue;
            ++problems;
            std::fprintf(stderr, "orbivo-art: %s has no source in tools/art\n", qPrintable(relative));
        }
    }
    std::printf("%lld outputs %s, %d problem(s)\n", qlonglong(manifest.outputs.size()),
                check ? "checked" : "written", problems);
    return problems == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && (args[0] == QLatin1String("build") || args[0] == QLatin1String("check")))
        return buildOrCheck(QDir(args[1]), args[0] == QLatin1String("check"));
    if (args.size() == 3 && args[0] == QLatin1String("geo")) {
        QString error;
        return art::writeGeoFragments(args[1], QDir(args[2]), &error) ? 0 : fail(error);
    }
    return fail(QStringLiteral("usage: orbivo-art build|check <repository> | geo <geodata folder> <repository>"));
}
