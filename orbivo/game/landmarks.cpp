#include "landmarks.h"

namespace {

// The landmark table: the index is the position, the photograph is "m<index>.jpg". Names are
// the answers exactly as the pupil sees them in Miasta.dat.
const char *const Names[Landmarks::Count] = {
    "Golden Gate",                  // 0
    "Watykan",                      // 1
    "Akropol - Ateny",              // 2
    "Piza",                         // 3
    "Statuła wolności",             // 4
    "Kreml - Moskwa",               // 5
    "Katedra w Barcelonie",         // 6
    "Indie",                        // 7
    "Egipt - Giza",                 // 8
    "Tower Bridge - Londyn",        // 9
    "Holandia",                     // 10
    "Jerozolima",                   // 11
    "W. Galapagos",                 // 12
    "Pałac Kultury i Nauki",        // 13
    "Stonehenge",                   // 14
    "Luwr - Paryż",                 // 15
    "Wieża Eiffla",                 // 16
    "Sears Tower - Chicago",        // 17
    "Big Ben - Londyn",             // 18
    "Zapora w Solinie",             // 19
    "Katedra w Kolonii",            // 20
    "Wielki Mur Chiński",           // 21
    "Koloseum - Rzym",              // 22
    "Łuk triumfalny - Paryż",       // 23
    "Centrum finansowe - Warszawa", // 24
    "Jasna Góra - Częstochowa",     // 25
    "Petronas Towers",              // 26
    "Opera w Sydney",               // 27
    "Machu Picchu",                 // 28
    "Pentagon - Waszyngton",        // 29
    "Dolina Królów - Egipt",        // 30
    "Katedra we Wiedniu",           // 31
    "Taipei 101",                   // 32
    "Most: Akashi Kaikyo",          // 33
    "Wenecja",                      // 34
};

bool valid(int index)
{
    return index >= 0 && index < Landmarks::Count;
}

} // namespace

namespace Landmarks {

QString name(int index)
{
    return valid(index) ? QString::fromUtf8(Names[index]) : QString();
}

QString photo(int index)
{
    return valid(index) ? QStringLiteral("m%1.jpg").arg(index) : QString();
}

} // namespace Landmarks
