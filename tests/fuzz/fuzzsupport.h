#pragma once
// What the fuzz targets share: the application object, a scratch folder standing for the program
// folder, the input cut into the files a target reads, and the message boxes answered silently.
// Each target defines LLVMFuzzerTestOneInput; libFuzzer drives it in the fuzzing build, and
// replay_main.cpp feeds it the seed corpus in every build.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace Fuzz {

// Sets up once: the application object, a quiet Dialogs, a scratch folder made the program folder
// (and ORBIVO_SYSTEM_DIR). Returns the scratch folder; every call after the first is cheap.
const QString &setUp();

// The input cut at each line "@@" (the LF before it stays with the part before): the parts of a
// target that reads several files. Missing parts are empty; a part past `count` joins the last.
QList<QByteArray> parts(const uint8_t *data, size_t size, int count);

// Writes bytes to a file of the scratch folder; returns its full path.
QString writeFile(const QString &name, const QByteArray &bytes);
// Removes every file of the scratch folder.
void clearFolder();
// The bytes of a file of the scratch folder (empty when missing); *exists tells which.
QByteArray readFile(const QString &name, bool *exists = nullptr);

// The number of message boxes shown since the start.
int messagesShown();

} // namespace Fuzz

// A broken promise of the code under test: reported and the run stops, so that libFuzzer keeps
// the input (a crash for it).
#define FUZZ_CHECK(condition)                                                                     \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);   \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)
