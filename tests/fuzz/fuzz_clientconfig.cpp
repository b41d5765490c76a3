// The two files of a classroom client: Net_konf.dat (the server address) in the program folder
// and the local-mode password file in the system folder. Input = Net_konf.dat "@@" the password
// file "@@" the password typed (cp1250).
#include "fuzzsupport.h"

#include "net/clientconfig.h"
#include "platform/textfile.h"

namespace {

// A stored digest names its own number of rounds (up to ten million, seconds of work by
// design); the fuzzer checks lines that ask for few rounds and leaves slow ones to the tests.
bool cheap(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    return parts.size() != 4 || parts.at(1).toInt() <= 64;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::setUp();
    Fuzz::clearFolder();
    const QList<QByteArray> in = Fuzz::parts(data, size, 3);
    constexpr int Kind = 2; // a system kind that keeps a password file

    Fuzz::writeFile(ClientConfig::NetConfigName, in.at(0));
    FUZZ_CHECK(ClientConfig::isClient());
    const QString address = ClientConfig::serverAddress();
    FUZZ_CHECK(!address.contains(QLatin1Char('\n')));
    // The address stored again reads back as it was stored.
    if (ClientConfig::writeServerAddress(address))
        FUZZ_CHECK(TextFile::encode(ClientConfig::serverAddress()) == TextFile::encode(address));

    Fuzz::writeFile(ClientConfig::PasswordFileName, in.at(1));
    FUZZ_CHECK(ClientConfig::passwordPath(Kind).endsWith(ClientConfig::PasswordFileName));
    QString stored;
    FUZZ_CHECK(ClientConfig::readPassword(Kind, &stored));
    const QString typed = TextFile::decode(in.at(2));
    if (cheap(stored)) {
        const bool matches = ClientConfig::passwordMatches(stored, typed);
        // No stored password lets nobody in.
        FUZZ_CHECK(!(stored.isEmpty() && matches));
    }

    ClientConfig::remove(Kind);
    FUZZ_CHECK(!ClientConfig::isClient());
    QString gone;
    FUZZ_CHECK(!ClientConfig::readPassword(Kind, &gone));
    return 0;
}
