// Katalog.json, the catalogue of the shipped tests: read at start-up. Input = the file. A
// manifest is either taken or refused with the catalogue's message, never a crash.
#include "fuzzsupport.h"

#include "quiz/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::setUp();
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    if (Catalogue::check(json, &error)) {
        FUZZ_CHECK(error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(error.startsWith(QStringLiteral("Katalog testów „Katalog.json” jest uszkodzony: ")));
    return 0;
}
