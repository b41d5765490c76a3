// The two text files of a map test: input = configuration file "@@" description file.
#include "fuzzsupport.h"

#include "quiz/testfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::setUp();
    const QList<QByteArray> in = Fuzz::parts(data, size, 2);
    const QString config = Fuzz::writeFile(QStringLiteral("T.dat"), in.at(0));
    const QString desc = Fuzz::writeFile(QStringLiteral("T_o.dat"), in.at(1));

    QString problem;
    TestData separate;
    if (!TestFiles::readConfiguration(config, &separate, &problem))
        FUZZ_CHECK(!problem.isEmpty());
    problem.clear();
    if (!TestFiles::readDescription(desc, &separate, &problem))
        FUZZ_CHECK(!problem.isEmpty());

    TestData loaded;
    loaded.picturePath = QStringLiteral("unchanged");
    problem.clear();
    if (!TestFiles::load(config, desc, &loaded, &problem)) {
        FUZZ_CHECK(!problem.isEmpty());
        FUZZ_CHECK(loaded.markerCount == 0 && loaded.picturePath == QLatin1String("unchanged"));
        return 0;
    }
    // A test that loads has what the test window needs: 1..17 markers, each name once, each
    // marker code once, so every name leads back to its own marker.
    FUZZ_CHECK(loaded.markerCount >= 1 && loaded.markerCount <= TestData::Capacity);
    FUZZ_CHECK(loaded.remainingDrops == loaded.markerCount);
    FUZZ_CHECK(loaded.picturePath == QLatin1String("unchanged"));
    FUZZ_CHECK(TestFiles::checkNames(loaded, QStringLiteral("T_o.dat"), &problem));
    for (int k = 1; k <= loaded.markerCount; ++k) {
        const QString &line = loaded.names[size_t(k)];
        const int code = TestFiles::codeOf(line);
        FUZZ_CHECK(code >= TestFiles::markerCode(1) && code <= TestFiles::markerCode(loaded.markerCount));
        FUZZ_CHECK(TestFiles::codeOfName(loaded, TestFiles::nameOf(line)) == code);
    }
    FUZZ_CHECK(TestFiles::codeOfName(loaded, QStringLiteral("\x01 no such name")) == TestFiles::NoSuchName);
    return 0;
}
