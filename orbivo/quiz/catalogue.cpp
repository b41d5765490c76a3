/*
 * Turns a JSON manifest of map tests into checked, cross-linked tables and answers lookups on
 * them. load() passes a file's bytes to loadData(), which has read() run parse(); parse() fills a
 * fresh State section by section, the later sections looking up regions and tests gathered by the
 * earlier ones. The first broken rule throws a Refusal, which read() turns into an error text, so
 * a half-built State never becomes the current one. A successful load moves the previous State to
 * a retired list, which keeps its texts and tables alive. The teacher's own tests sit beside the
 * States and are replaced separately.
 */
#include "catalogue.h"

#include "platform/programdir.h"
#include "platform/textfile.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Catalogue {

const QString FileName = QStringLiteral("Katalog.json");

namespace {

// A manifest larger than this is no catalogue of map tests.
constexpr qint64 MaxManifestBytes = 1024 * 1024;
// Texts longer than this are refused: they would not fit a menu, a label or a results line.
constexpr int MaxTextLength = 200;
// Series number n has server code SeriesFirstCode + n - 1.
constexpr int SeriesFirstCode = 59;

// Everything one manifest describes, with the texts its entries point into.
struct State
{
    // Owns the bytes behind every const char * in the lists below. The vector may move its
    // QByteArray handles as it grows, but the characters live in their own heap blocks and keep
    // their addresses. An element must not be changed or removed once keep() has handed out its
    // pointer.
    std::vector<QByteArray> texts;
    QList<TestEntry> tests;
    QList<SeriesMenuEntry> series;
    QList<Region> regions;
    QList<Series::Row> seriesRows;
    QList<Series::Step> seriesSteps;
    QList<WizardPage> wizardPages;
    QList<DrawRange> drawRanges;

    // Stores the text as UTF-8 and returns a pointer that lasts as long as this State. Each call
    // stores another copy, so equal texts have different pointers and must be compared by content.
    const char *keep(const QString &text)
    {
        texts.push_back(text.toUtf8());
        return texts.back().constData();
    }
};

// The catalogue in use, the ones it replaced (their texts may still be pointed at) and the own
// tests; reached through functions, so nothing is made before the program asks for it.
struct Store
{
    std::unique_ptr<State> current;
    // Only ever appended to. Moving a unique_ptr here leaves the State at its address, so entries,
    // lists and texts obtained before a reload can still be read, though they describe the older
    // manifest.
    std::vector<std::unique_ptr<State>> retired;
    int generation = 0;
    QList<OwnTest> own;
};

Store &store()
{
    static Store s;
    return s;
}

// Before the first successful load this gives a shared empty State, so the list functions return
// empty lists and the lookups nullptr, with no null check needed in each of them.
const State &state()
{
    static const State empty;
    const Store &s = store();
    return s.current ? *s.current : empty;
}

// A refusal: the Polish text of what is wrong, thrown out of the reading and caught once.
struct Refusal
{
    QString text;
};

// Being noreturn, it lets callers end a branch with a refusal and go on below as if the condition
// held, without a dummy return value.
[[noreturn]] void refuse(const QString &text)
{
    throw Refusal{text};
}

QString quoted(const QString &text)
{
    return QStringLiteral("„%1”").arg(text);
}

// Reads the keys of one JSON object, naming the object in every refusal.
class Reader
{
public:
    Reader(const QJsonObject &object, QString where) : m_object(object), m_where(std::move(where)) {}

    const QString &where() const { return m_where; }
    bool has(const QString &key) const { return m_object.contains(key); }

    QString text(const QString &key, bool mayBeEmpty = false) const
    {
        const QJsonValue v = required(key);
        if (!v.isString())
            fail(QStringLiteral("klucz %1 nie jest tekstem").arg(quoted(key)));
        return checkedText(key, v.toString(), mayBeEmpty);
    }
    QString optionalText(const QString &key, const QString &otherwise) const
    {
        return has(key) ? text(key) : otherwise;
    }
    // JSON has a single number type, so whole numbers are recognised by a round trip through
    // qint64: 5.0 passes, 5.5 becomes 5 and is refused. Both bounds are inclusive. The -1 for a
    // non-number is just a filler, as isDouble() decides.
    int integer(const QString &key, int low, int high) const
    {
        const QJsonValue v = required(key);
        const double d = v.toDouble(-1);
        if (!v.isDouble() || d != double(qint64(d)) || d < low || d > high)
            fail(QStringLiteral("klucz %1 nie jest liczbą całkowitą od %2 do %3").arg(quoted(key)).arg(low).arg(high));
        return int(d);
    }
    // Only an absent key gives the default; a present value of another type, null included, is
    // refused instead of being read as false.
    bool flag(const QString &key, bool otherwise) const
    {
        if (!has(key))
            return otherwise;
        const QJsonValue v = m_object.value(key);
        if (!v.isBool())
            fail(QStringLiteral("klucz %1 nie jest wartością true/false").arg(quoted(key)));
        return v.toBool();
    }
    // The mayBeEmpty argument lets [] through, but the key itself must still be there. Callers for
    // which the whole key is optional ask has() first.
    QJsonArray array(const QString &key, bool mayBeEmpty = false) const
    {
        const QJsonValue v = required(key);
        if (!v.isArray())
            fail(QStringLiteral("klucz %1 nie jest listą").arg(quoted(key)));
        if (!mayBeEmpty && v.toArray().isEmpty())
            fail(QStringLiteral("lista %1 jest pusta").arg(quoted(key)));
        return v.toArray();
    }
    QJsonValue value(const QString &key) const { return m_object.value(key); }

    // A key of tests and series: letters, digits and "_" (it names menu commands and windows).
    QString key(const QString &key) const
    {
        static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_]{1,60}$"));
        const QString k = text(key);
        // text() has run before this and refused control characters. That matters because "$" in
        // the pattern would also match just before a line break at the end.
        if (!form.match(k).hasMatch())
            fail(QStringLiteral("klucz %1 (%2) może mieć tylko litery łacińskie, cyfry i „_”").arg(quoted(key), quoted(k)));
        return k;
    }

    // A file of the program folder: a bare name with one of the extensions of its kind.
    QString file(const QString &key, const QStringList &extensions) const
    {
        const QString name = text(key);
        if (!ProgramDir::isPlainName(name))
            fail(QStringLiteral("plik %1 (klucz %2) nie jest samą nazwą pliku").arg(quoted(name), quoted(key)));
        for (const QString &ext : extensions) {
            // The length test refuses a name that is nothing but the extension, such as ".dat".
            // Case is ignored, so "MAPA.DAT" passes as a .dat file.
            if (name.endsWith(ext, Qt::CaseInsensitive) && name.size() > ext.size())
                return name;
        }
        fail(QStringLiteral("nieznany rodzaj pliku %1 (klucz %2; oczekiwano %3)")
                 .arg(quoted(name), quoted(key), extensions.join(QStringLiteral(", "))));
    }

    [[noreturn]] void fail(const QString &what) const { refuse(m_where + QStringLiteral(": ") + what); }

private:
    QJsonValue required(const QString &key) const
    {
        // Asking contains() keeps an absent key apart from one set to null: the first is reported
        // here, the second by the caller's type check.
        if (!m_object.contains(key))
            fail(QStringLiteral("brak klucza %1").arg(quoted(key)));
        return m_object.value(key);
    }
    QString checkedText(const QString &key, const QString &t, bool mayBeEmpty) const
    {
        // Trimming serves the test only. The text is returned with its blanks, which the item
        // captions rely on.
        if (!mayBeEmpty && t.trimmed().isEmpty())
            fail(QStringLiteral("klucz %1 jest pusty").arg(quoted(key)));
        if (t.size() > MaxTextLength)
            fail(QStringLiteral("tekst klucza %1 jest dłuższy niż %2 znaków").arg(quoted(key)).arg(MaxTextLength));
        for (const QChar c : t) {
            // Texts go into menus, labels, the results file and the classroom's lines: a line
            // break or another control character would split a record or a line.
            if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
                || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                fail(QStringLiteral("tekst klucza %1 zawiera znak sterujący").arg(quoted(key)));
        }
        // The results file and the classroom's lines are cp1250: a letter outside it would be lost.
        if (TextFile::decode(TextFile::encode(t)) != t)
            fail(QStringLiteral("tekst klucza %1 ma znak spoza strony kodowej Windows-1250").arg(quoted(key)));
        return t;
    }

    QJsonObject m_object;
    QString m_where;
};

Reader entryReader(const QJsonValue &value, const QString &where)
{
    if (!value.isObject())
        refuse(where + QStringLiteral(": nie jest obiektem { ... }"));
    return Reader(value.toObject(), where);
}

// The name of the n-th (0-based) entry of a list, with its key when it has a readable one.
QString entryName(const QString &kind, int index, const QJsonValue &value)
{
    QString name = QStringLiteral("%1 nr %2").arg(kind).arg(index + 1);
    // This runs before the entry has been checked. On a value that is not an object, toObject()
    // gives an empty one and the name is just the kind and number, such as "test nr 1" for index
    // 0. The length limit keeps an unchecked key from swelling the message.
    const QString key = value.toObject().value(QStringLiteral("key")).toString();
    if (!key.isEmpty() && key.size() <= 60)
        name += QStringLiteral(" (%1)").arg(quoted(key));
    return name;
}

const QStringList ConfigFiles = {QStringLiteral(".dat")};
const QStringList PictureFiles = {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png")};

// Builds a complete State or throws a Refusal at the first broken rule. The order of the sections
// matters: tests need the region captions, region menus and series need the tests, and the
// creator's pages need the finished menus and series. On a throw the unique_ptr frees what was
// built so far.
std::unique_ptr<State> parse(const QByteArray &json)
{
    // load() reads at most 1048577 bytes, one above the limit of 1048576, so a file of any larger
    // size ends up in this refusal and not as a cut-off JSON text.
    if (json.size() > MaxManifestBytes)
        refuse(QStringLiteral("plik jest większy niż %1 kB").arg(MaxManifestBytes / 1024));
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        refuse(QStringLiteral("to nie jest poprawny plik JSON (%1, znak %2)").arg(parseError.errorString()).arg(parseError.offset));
    if (!doc.isObject())
        refuse(QStringLiteral("to nie jest obiekt JSON { ... }"));
    const Reader top(doc.object(), QStringLiteral("katalog"));
    // The wide range is there for the message: format 2 passes it and then gets the refusal that
    // names the version this program reads.
    const int format = top.integer(QStringLiteral("format"), 1, 1000);
    if (format != 1)
        top.fail(QStringLiteral("nieznana wersja %1 (ten program czyta wersję 1)").arg(format));

    auto s = std::make_unique<State>();
    // These sets span sections. A series may not reuse a test's code, key or list title, so a code
    // or key alone tells which of the two it belongs to.
    QSet<int> codes;
    QSet<QString> keys, titles, listTitles, configs;
    const auto unique = [](QSet<QString> &seen, const QString &value, const Reader &r, const QString &what) {
        if (seen.contains(value))
            r.fail(QStringLiteral("%1 %2 powtarza się w katalogu").arg(what, quoted(value)));
        seen.insert(value);
    };
    const auto uniqueCode = [&codes](int code, const Reader &r) {
        if (codes.contains(code))
            r.fail(QStringLiteral("kod serwera %1 powtarza się w katalogu").arg(code));
        codes.insert(code);
    };

    // Regions first: every test names one of them.
    QStringList regionCaptions;
    // Holds the listed keys as plain strings for now. Whether they name tests of the region can
    // only be checked after the tests have been read.
    QHash<QString, QStringList> regionItems;
    const QJsonArray regions = top.array(QStringLiteral("regions"));
    for (int i = 0; i < regions.size(); ++i) {
        const Reader r = entryReader(regions.at(i), QStringLiteral("region nr %1").arg(i + 1));
        const QString caption = r.text(QStringLiteral("caption"));
        if (regionCaptions.contains(caption))
            r.fail(QStringLiteral("region %1 powtarza się w katalogu").arg(quoted(caption)));
        regionCaptions << caption;
        QStringList items;
        if (r.has(QStringLiteral("items"))) {
            for (const QJsonValue &v : r.array(QStringLiteral("items"), true)) {
                if (!v.isString() || items.contains(v.toString()))
                    r.fail(QStringLiteral("lista „items” ma pozycję, która nie jest kluczem testu albo się powtarza"));
                items << v.toString();
            }
        }
        regionItems.insert(caption, items);
    }

    // The tests, and where each key stands among them.
    QHash<QString, int> testIndex;
    const QJsonArray tests = top.array(QStringLiteral("tests"));
    for (int i = 0; i < tests.size(); ++i) {
        const Reader r = entryReader(tests.at(i), entryName(QStringLiteral("test"), i, tests.at(i)));
        TestEntry e{};
        e.code = r.integer(QStringLiteral("code"), 1, 9999);
        uniqueCode(e.code, r);
        const QString key = r.key(QStringLiteral("key"));
        unique(keys, key, r, QStringLiteral("klucz"));
        const QString region = r.text(QStringLiteral("region"));
        if (!regionCaptions.contains(region))
            r.fail(QStringLiteral("region %1 nie jest na liście „regions”").arg(quoted(region)));
        const QString title = r.text(QStringLiteral("title"));
        unique(titles, title, r, QStringLiteral("tytuł"));
        const QString listTitle = r.optionalText(QStringLiteral("listTitle"), title);
        unique(listTitles, listTitle, r, QStringLiteral("tytuł listy testów"));
        const QString config = r.file(QStringLiteral("config"), ConfigFiles);
        // Lower case makes "Mapa.dat" and "mapa.dat" count as the same file, as they are on a file
        // system that ignores case.
        unique(configs, config.toLower(), r, QStringLiteral("plik konfiguracyjny"));
        const QString description = r.file(QStringLiteral("description"), ConfigFiles);
        if (description.compare(config, Qt::CaseInsensitive) == 0)
            r.fail(QStringLiteral("plik opisu jest tym samym plikiem co plik konfiguracyjny"));
        const QString group = r.text(QStringLiteral("group"));
        // The length test is needed because contains() looks for a substring: "RC" is found in
        // "PRCS" and would pass without it. It also means that at(0) below has a character to
        // read.
        if (group.size() != 1 || !QStringLiteral("PRCS").contains(group))
            r.fail(QStringLiteral("klucz „group” musi być jedną z liter P, R, C, S"));
        e.key = s->keep(key);
        e.region = s->keep(region);
        e.item = s->keep(r.text(QStringLiteral("item")));
        e.title = s->keep(title);
        e.panelText = s->keep(r.text(QStringLiteral("panel")));
        e.config = s->keep(config);
        e.description = s->keep(description);
        e.picture = s->keep(r.file(QStringLiteral("picture"), PictureFiles));
        e.noticeTitle = s->keep(r.text(QStringLiteral("notice")));
        e.group = group.at(0).toLatin1();
        e.listTitle = s->keep(listTitle);
        // The defaults chain: without "filterTitle" the list title is used, which itself falls
        // back to the title. A test that gives only "title" shows the same text in all three
        // places.
        e.filterTitle = s->keep(r.optionalText(QStringLiteral("filterTitle"), listTitle));
        e.wizardPanel = s->keep(r.optionalText(QStringLiteral("wizardPanel"), title));
        e.drawn = r.flag(QStringLiteral("draw"), true);
        // Taken before the append, so the size is the index the entry is about to get. It equals
        // i, which later lets the same index reach both s->tests and the raw JSON array.
        testIndex.insert(key, int(s->tests.size()));
        s->tests << e;
    }

    // The region menus: the listed items, then the region's other tests.
    for (const QString &caption : regionCaptions) {
        Region region{s->keep(caption), {}};
        for (const QString &key : regionItems.value(caption)) {
            // The contains() test must come first: value() gives 0 for an unknown key, which would
            // silently stand for the first test.
            if (!testIndex.contains(key) || caption != QString::fromUtf8(s->tests.at(testIndex.value(key)).region))
                refuse(QStringLiteral("region %1: %2 nie jest testem tego regionu").arg(quoted(caption), quoted(key)));
            region.keys << key;
        }
        for (const TestEntry &e : std::as_const(s->tests)) {
            // Skipping keys already present keeps a listed test from appearing a second time.
            if (caption == QString::fromUtf8(e.region) && !region.keys.contains(e.keyText()))
                region.keys << e.keyText();
        }
        s->regions << region;
    }

    // The all-about series.
    const QJsonArray series = top.array(QStringLiteral("series"), true);
    for (int i = 0; i < series.size(); ++i) {
        const Reader r = entryReader(series.at(i), entryName(QStringLiteral("seria"), i, series.at(i)));
        const int number = i + 1;
        SeriesMenuEntry m{};
        m.code = r.integer(QStringLiteral("code"), 1, 9999);
        // The code must follow from the position: the third series has i = 2 and needs 59 + 2 =
        // 61. Inserting or reordering series in the manifest therefore means renumbering their
        // codes.
        if (m.code != SeriesFirstCode + i)
            r.fail(QStringLiteral("seria nr %1 ma kod serwera %2").arg(number).arg(SeriesFirstCode + i));
        uniqueCode(m.code, r);
        const QString key = r.key(QStringLiteral("key"));
        unique(keys, key, r, QStringLiteral("klucz"));
        m.key = s->keep(key);
        m.caption = s->keep(r.text(QStringLiteral("caption")));
        m.noticeTitle = s->keep(r.text(QStringLiteral("notice")));
        const QString title = r.text(QStringLiteral("title"));
        const QString listTitle = r.optionalText(QStringLiteral("listTitle"), title);
        // Only the list title has to be unique, and it shares its set with the tests. Without
        // "listTitle" the title takes its place and is held to the same rule.
        unique(listTitles, listTitle, r, QStringLiteral("tytuł listy testów"));
        const QJsonArray steps = r.array(QStringLiteral("steps"));
        for (int k = 0; k < steps.size(); ++k) {
            const Reader st = entryReader(steps.at(k), r.where() + QStringLiteral(", krok nr %1").arg(k + 1));
            const QString testKey = st.text(QStringLiteral("key"));
            // A step refers to a test by key, so it has to be known by now. Nothing here stops a
            // series from using the same test in several steps.
            if (!testIndex.contains(testKey))
                st.fail(QStringLiteral("nie ma testu o kluczu %1").arg(quoted(testKey)));
            // Steps of all series go into one flat list, each tagged with its series number and
            // its own number, both counted from 1. The row added below holds how many of them
            // belong to the series.
            s->seriesSteps << Series::Step{number, k + 1, s->keep(testKey), s->keep(st.text(QStringLiteral("title"))),
                                           s->keep(st.text(QStringLiteral("status"))),
                                           s->keep(st.text(QStringLiteral("caption")))};
        }
        s->seriesRows << Series::Row{number, m.key, int(steps.size()), r.integer(QStringLiteral("total"), 1, 9999),
                                     s->keep(title), s->keep(listTitle)};
        s->series << m;
    }

    // The test creator's pages.
    QSet<QString> pageIds;
    const QJsonArray pages = top.array(QStringLiteral("wizardPages"), true);
    for (int i = 0; i < pages.size(); ++i) {
        const Reader r = entryReader(pages.at(i), QStringLiteral("strona kreatora nr %1").arg(i + 1));
        WizardPage page;
        page.id = r.text(QStringLiteral("page"));
        unique(pageIds, page.id, r, QStringLiteral("strona"));
        page.name = r.text(QStringLiteral("name"));
        page.heading = r.text(QStringLiteral("heading"));
        page.loadButton = r.text(QStringLiteral("loadButton"));
        if (r.flag(QStringLiteral("series"), false)) {
            // The raw array and s->series run in parallel, because the loop above added one entry
            // for each element; k therefore names the same series in both.
            for (int k = 0; k < series.size(); ++k) {
                const QJsonValue w = series.at(k).toObject().value(QStringLiteral("wizard"));
                const SeriesMenuEntry &m = s->series.at(k);
                WizardChoice c{QStringLiteral("w_") + QString::fromUtf8(m.key), QString::fromUtf8(m.caption).toUpper(),
                               QString::fromUtf8(m.key), QString(), QString()};
                // Only an absent "wizard" leaves the defaults alone. Any other value must be an
                // object, so the false that hides a test from a page is refused for a series.
                if (!w.isUndefined()) {
                    const Reader wr = entryReader(w, entryName(QStringLiteral("seria"), k, series.at(k)) + QStringLiteral(", kreator"));
                    c.name = wr.optionalText(QStringLiteral("name"), c.name);
                    c.caption = wr.optionalText(QStringLiteral("caption"), c.caption);
                    // The has() test leaves the label empty when the key is absent. A label that
                    // is present but blank is refused by text(), so an empty label here means that
                    // none was given.
                    c.label = wr.has(QStringLiteral("label")) ? wr.text(QStringLiteral("label")) : QString();
                    c.status = wr.has(QStringLiteral("status")) ? wr.text(QStringLiteral("status")) : QString();
                }
                page.choices << c;
            }
        } else {
            const QString region = r.text(QStringLiteral("region"));
            if (!regionCaptions.contains(region))
                r.fail(QStringLiteral("region %1 nie jest na liście „regions”").arg(quoted(region)));
            QStringList listed;
            if (r.has(QStringLiteral("choices"))) {
                const QJsonArray choices = r.array(QStringLiteral("choices"), true);
                for (int k = 0; k < choices.size(); ++k) {
                    const Reader cr = entryReader(choices.at(k), r.where() + QStringLiteral(", wybór nr %1").arg(k + 1));
                    const QString key = cr.text(QStringLiteral("key"));
                    // Three rules in one refusal: the key is known, its test belongs to this
                    // page's region, and it has not been listed on this page before. The lookup
                    // again relies on contains() being asked first.
                    if (!testIndex.contains(key) || region != QString::fromUtf8(s->tests.at(testIndex.value(key)).region)
                        || listed.contains(key))
                        cr.fail(QStringLiteral("%1 nie jest (jeszcze niewymienionym) testem regionu %2").arg(quoted(key), quoted(region)));
                    listed << key;
                    // A listed choice must bring its own name and caption. The test's "wizard"
                    // value is not consulted, so a test set to false there still appears if the
                    // page lists it.
                    page.choices << WizardChoice{cr.text(QStringLiteral("name")), cr.text(QStringLiteral("caption")), key,
                                                 QString(), QString()};
                }
            }
            // The region's other tests follow the listed ones.
            for (const QString &key : s->regions.at(regionCaptions.indexOf(region)).keys) {
                if (listed.contains(key))
                    continue;
                // A test may name its button and caption ("wizard": {...}) or stay off the page
                // ("wizard": false).
                const int index = testIndex.value(key);
                const QJsonValue w = tests.at(index).toObject().value(QStringLiteral("wizard"));
                // The comparison matches the JSON value false alone. A true is not an object
                // either and is refused by entryReader() further down.
                if (w == QJsonValue(false))
                    continue;
                // Item captions may carry trailing blanks, so they are trimmed before being put in
                // capitals: "Rzeki  " becomes "RZEKI".
                WizardChoice c{QStringLiteral("w_") + key, QString::fromUtf8(s->tests.at(index).item).trimmed().toUpper(),
                               key, QString(), QString()};
                if (!w.isUndefined()) {
                    const Reader wr = entryReader(w, entryName(QStringLiteral("test"), index, tests.at(index))
                                                         + QStringLiteral(", kreator"));
                    c.name = wr.optionalText(QStringLiteral("name"), c.name);
                    c.caption = wr.optionalText(QStringLiteral("caption"), c.caption);
                }
                page.choices << c;
            }
        }
        s->wizardPages << page;
    }

    // The draw's ranges.
    const QJsonArray ranges = top.array(QStringLiteral("drawRanges"), true);
    QSet<QString> rangeNames;
    for (int i = 0; i < ranges.size(); ++i) {
        const Reader r = entryReader(ranges.at(i), QStringLiteral("zakres losowania nr %1").arg(i + 1));
        DrawRange range;
        range.name = r.text(QStringLiteral("name"));
        unique(rangeNames, range.name, r, QStringLiteral("zakres"));
        range.caption = r.text(QStringLiteral("caption"));
        // With "pool" present the region is not read and stays empty. Without it the pool keeps
        // its default, Region, and a known region caption is required.
        if (r.has(QStringLiteral("pool"))) {
            const QString pool = r.text(QStringLiteral("pool"));
            if (pool == QLatin1String("all"))
                range.pool = DrawRange::Pool::All;
            else if (pool == QLatin1String("chosen"))
                range.pool = DrawRange::Pool::Chosen;
            else
                r.fail(QStringLiteral("klucz „pool” musi być „all” albo „chosen”"));
        } else {
            range.region = r.text(QStringLiteral("region"));
            if (!regionCaptions.contains(range.region))
                r.fail(QStringLiteral("region %1 nie jest na liście „regions”").arg(quoted(range.region)));
        }
        s->drawRanges << range;
    }
    return s;
}

// Walks the list and returns the first match, or nullptr. The result points into the list itself,
// so it holds only while that list is neither changed nor destroyed.
template <typename T, typename Match> const T *find(const QList<T> &list, Match match)
{
    for (const T &item : list) {
        if (match(item))
            return &item;
    }
    return nullptr;
}

} // namespace

namespace {
// The manifest read, or nullptr with the refusal's text.
std::unique_ptr<State> read(const QByteArray &json, QString *error)
{
    // Only a Refusal is caught; any other exception passes through to the caller. The error
    // pointer may be null if the text is not wanted.
    try {
        return parse(json);
    } catch (const Refusal &r) {
        if (error)
            *error = QStringLiteral("Katalog testów %1 jest uszkodzony: %2.").arg(quoted(FileName), r.text);
        return nullptr;
    }
}
} // namespace

// The State that was read is dropped as soon as the result is known, so neither the tables in use
// nor generation() change.
bool check(const QByteArray &json, QString *error)
{
    return bool(read(json, error));
}

bool loadData(const QByteArray &json, QString *error)
{
    // Reading finishes before the store is touched, so a refusal leaves the current State, the
    // retired ones and the generation as they were.
    std::unique_ptr<State> s = read(json, error);
    if (!s)
        return false;
    Store &st = store();
    if (st.current)
        st.retired.push_back(std::move(st.current));
    st.current = std::move(s);
    // Counted only after the new State is in place, so whoever sees a changed number and rebuilds
    // gets the new tables.
    ++st.generation;
    return true;
}

bool load(const QString &path, QString *error)
{
    QFile f(path);
    // Asked separately from open() so that an absent file gets the advice to install the program
    // again, while one that cannot be opened gets the system's reason.
    if (!f.exists()) {
        if (error)
            *error = QStringLiteral("Brak katalogu testów %1 (%2). Zainstaluj program ponownie.").arg(quoted(FileName), path);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Nie można odczytać katalogu testów %1: %2").arg(path, f.errorString());
        return false;
    }
    // One byte more than allowed tells a file that is too large.
    return loadData(f.read(MaxManifestBytes + 1), error);
}

bool loadShipped(QString *error)
{
    const QString path = ProgramDir::file(FileName);
    // An empty path is replaced by the bare file name, so a load failure still names a file. As a
    // relative name it is then looked up in the current directory.
    return load(path.isEmpty() ? FileName : path, error);
}

bool isLoaded()
{
    return bool(store().current);
}

int generation()
{
    return store().generation;
}

const QList<TestEntry> &tests()
{
    return state().tests;
}

const QList<SeriesMenuEntry> &series()
{
    return state().series;
}

const QList<Region> &regions()
{
    return state().regions;
}

const QList<Series::Row> &seriesRows()
{
    return state().seriesRows;
}

const QList<Series::Step> &seriesSteps()
{
    return state().seriesSteps;
}

const QList<WizardPage> &wizardPages()
{
    return state().wizardPages;
}

const WizardPage *wizardPage(const QString &id)
{
    return find(wizardPages(), [&id](const WizardPage &p) { return p.id == id; });
}

const QList<DrawRange> &drawRanges()
{
    return state().drawRanges;
}

const TestEntry *byKey(const QString &key)
{
    // Latin-1 is enough here because Reader::key() admits only ASCII letters, digits and "_".
    // Titles may hold Polish letters, so byTitle() has to decode UTF-8.
    return find(tests(), [&key](const TestEntry &e) { return key == QLatin1String(e.key); });
}

// Finds tests only; a series' code gives nullptr here and is found by seriesByCode(). As codes are
// unique across both, at most one of the two functions finds a given code.
const TestEntry *byCode(int code)
{
    return find(tests(), [code](const TestEntry &e) { return e.code == code; });
}

const TestEntry *byTitle(const QString &title)
{
    return find(tests(), [&title](const TestEntry &e) { return title == QString::fromUtf8(e.title); });
}

const SeriesMenuEntry *seriesByCode(int code)
{
    return find(series(), [code](const SeriesMenuEntry &s) { return s.code == code; });
}

const SeriesMenuEntry *seriesByKey(const QString &key)
{
    return find(series(), [&key](const SeriesMenuEntry &s) { return key == QLatin1String(s.key); });
}

// Replaces the whole list and leaves generation() alone, so a change of own tests does not show
// there. Pointers obtained from ownByKey() must not be used after this call. Loading another
// manifest does not touch the list.
void setOwnTests(const QList<OwnTest> &tests)
{
    store().own = tests;
}

const QList<OwnTest> &ownTests()
{
    return store().own;
}

const OwnTest *ownByKey(const QString &key)
{
    return find(ownTests(), [&key](const OwnTest &t) { return t.key == key; });
}

} // namespace Catalogue
