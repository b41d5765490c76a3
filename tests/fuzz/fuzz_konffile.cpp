// konf.dat, the settings file: read at start-up, written back as the users window stores it,
// read again. Input = the file.
#include "fuzzsupport.h"

#include "platform/textfile.h"
#include "settings/konffile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::setUp();
    Fuzz::clearFolder();
    Fuzz::writeFile(KonfFile::fileName(),
                    QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));

    Settings read;
    KonfFile::readAtStartup(&read);
    const QStringList preferences = KonfFile::preferenceLines(read);
    FUZZ_CHECK(preferences.size() == 5);
    if (!KonfFile::saveUsers(&read, read.users()))
        return 0;

    // What was written reads back: the same preferences, every user as stored.
    Settings again;
    KonfFile::readAtStartup(&again);
    FUZZ_CHECK(TextFile::joinLines(KonfFile::preferenceLines(again)) == TextFile::joinLines(preferences));
    const QStringList users = read.users();
    FUZZ_CHECK(again.users().size() == users.size());
    for (qsizetype i = 0; i < users.size(); ++i)
        FUZZ_CHECK(TextFile::encode(again.users().at(i)) == TextFile::encode(users.at(i)));
    return 0;
}
