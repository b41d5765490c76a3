#include "territory.h"

namespace {

const char *const kCountries = "ne_10m_admin_0_countries";
const char *const kBoundaries = "ne_10m_admin_0_boundary_lines_land";

// A piece of one country that the atlas shows as part of another. With a box, only the
// polygons lying wholly inside that longitude/latitude box move; without, the whole country.
struct Reassign {
    const char *from;
    const char *to;
    bool whole;
    double west, south, east, north;
    bool occupied; // shown with the occupation hatch where a map asks for it
};

const Reassign kReassign[] = {
    // Crimea: Ukraine, under occupation.
    {"RUS", "UKR", false, 32.3, 44.3, 36.75, 46.3, true},
    // Northern Cyprus and the UN buffer zone: Cyprus.
    {"CYN", "CYP", true, 0, 0, 0, 0, false},
    {"CNM", "CYP", true, 0, 0, 0, 0, false},
};

enum class BorderStyle { Plain, Disputed };

// Boundaries drawn in a style of their own (code "*" matches every neighbour).
struct Border {
    const char *a;
    const char *b;
    BorderStyle style;
};

const Border kBorders[] = {
    {"SAH", "MAR", BorderStyle::Disputed}, // Western Sahara
    {"KOS", "SRB", BorderStyle::Plain},    // Kosovo is a state
};

bool insideBox(const QVector<Ring> &polygon, const Reassign &r)
{
    for (const Ring &ring : polygon)
        for (const LonLat &p : ring)
            if (p.lon < r.west || p.lon > r.east || p.lat < r.south || p.lat > r.north)
                return false;
    return !polygon.isEmpty();
}

bool lineInsideBox(const Feature &f, const Reassign &r)
{
    for (const Ring &l : f.lines)
        for (const LonLat &p : l)
            if (p.lon < r.west || p.lon > r.east || p.lat < r.south || p.lat > r.north)
                return false;
    return !f.lines.isEmpty();
}

QString codeOf(const Feature &f) { return f.props.value("ADM0_A3").toString(); }

void fixCountries(QVector<Feature> &features, QVector<Feature> *occupied)
{
    for (const Reassign &r : kReassign) {
        int from = -1, to = -1;
        for (int i = 0; i < features.size(); ++i) {
            if (codeOf(features[i]) == r.from)
                from = i;
            if (codeOf(features[i]) == r.to)
                to = i;
        }
        if (from < 0 || to < 0)
            continue;
        QVector<QVector<Ring>> keep, moved;
        for (const QVector<Ring> &poly : features[from].polygons)
            (r.whole || insideBox(poly, r) ? moved : keep).append(poly);
        features[to].polygons += moved;
        if (r.occupied && occupied) {
            Feature o;
            o.props = QJsonObject{{"ADM0_A3", r.to}, {"occupiedBy", r.from}};
            o.polygons = moved;
            occupied->append(o);
        }
        if (keep.isEmpty())
            features.remove(from);
        else
            features[from].polygons = keep;
    }
}

void fixBoundaries(QVector<Feature> &features)
{
    QVector<Feature> out;
    for (Feature &f : features) {
        const QString l = f.props.value("adm0_a3_l").toString();
        const QString r = f.props.value("adm0_a3_r").toString();
        auto between = [&](const QString &a, const QString &b) {
            return (l == a && (b == "*" || r == b)) || (r == a && (b == "*" || l == b));
        };
        bool drop = false;
        for (const Reassign &rule : kReassign) {
            // A whole country merged into another leaves no border of its own; a piece moved
            // away drops the line that used to separate it.
            if (rule.whole && (l == rule.from || r == rule.from))
                drop = true;
            if (!rule.whole && between(rule.from, rule.to) && lineInsideBox(f, rule))
                drop = true;
        }
        if (drop)
            continue;
        for (const Border &b : kBorders)
            if (between(b.a, b.b))
                f.props.insert(kDisputedProperty, b.style == BorderStyle::Disputed);
        out.append(f);
    }
    features = out;
}

} // namespace

void applyTerritoryRules(const QString &file, QVector<Feature> &features, QVector<Feature> *occupied)
{
    if (file == kCountries)
        fixCountries(features, occupied);
    else if (file == kBoundaries)
        fixBoundaries(features);
}
