// The list of everything the generator makes (tools/art/art.txt) and how each is made.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace art {

struct Output {
    QString path;                                       // relative to the repository root
    std::function<QByteArray(QString *error)> make;     // the file's bytes; empty on error
};

struct Manifest {
    QList<Output> outputs;
    QStringList iconFolders;   // output folders that hold only generated icons
};

// Reads tools/art/art.txt of the repository, loads the fonts it names, and lists the
// outputs. Returns false with *error naming the line on a bad or unusable entry.
bool readManifest(const QDir &repo, Manifest *manifest, QString *error);

} // namespace art
