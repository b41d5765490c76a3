// Miasta.dat, the names of the guess-the-place game: read and sorted as the name list shows
// them, searched as the pupil types, a landmark drawn among them. Input = Miasta.dat "@@" the
// typed text (cp1250) "@@" the draw's random numbers.
#include "fuzzsupport.h"

#include "game/guessround.h"
#include "game/landmarks.h"
#include "platform/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::setUp();
    Fuzz::clearFolder();
    const QList<QByteArray> in = Fuzz::parts(data, size, 3);
    Fuzz::writeFile(GuessRound::namesFile(), in.at(0));

    bool found = false;
    const QStringList names = GuessRound::readNames(&found);
    FUZZ_CHECK(found);
    const QString typed = TextFile::decode(in.at(1));
    const int at = GuessRound::findName(names, typed);
    FUZZ_CHECK(at >= -1 && at < names.size());
    if (at >= 0)
        FUZZ_CHECK(GuessRound::beginsWith(names.at(at), typed));

    const QByteArray random = in.at(2);
    qsizetype next = 0;
    GuessRound round([&](int bound) {
        const int value = next < random.size() ? static_cast<unsigned char>(random.at(next++)) : 0;
        return bound > 0 ? value % bound : 0;
    });
    const int index = round.drawIndex(int(names.size()));
    FUZZ_CHECK(index >= 0 && index < Landmarks::Count);
    FUZZ_CHECK(round.setLandmark(index));
    FUZZ_CHECK(round.answer() == Landmarks::name(index) && !Landmarks::photo(index).isEmpty());
    round.start();
    if (at >= 0) {
        round.choose(names.at(at));
        round.check();
    }
    FUZZ_CHECK(!round.record(QStringLiteral("Ala")).grade.isEmpty());
    return 0;
}
