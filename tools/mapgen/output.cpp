#include "output.h"

#include <QDir>
#include <QSaveFile>
#include <QSet>
#include <QTextCodec>
#include <cstdio>

namespace {

bool writeCp1250(const QString &path, const QStringList &lines, QString *error)
{
    QTextCodec *codec = QTextCodec::codecForName("Windows-1250");
    QByteArray bytes;
    for (const QString &l : lines) {
        QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
        const QByteArray b = codec->fromUnicode(l.constData(), l.size(), &state);
        if (state.invalidChars > 0) {
            *error = "not representable in cp1250: " + l;
            return false;
        }
        bytes += b + "\r\n";
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace

QVector<int> lineOrder(int n, const QString &code)
{
    quint32 seed = 2166136261u;
    for (QChar c : code)
        seed = (seed ^ c.unicode()) * 16777619u;
    QVector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    for (int i = n - 1; i > 0; --i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        std::swap(order[i], order[int(seed % quint32(i + 1))]);
    }
    bool plain = true;
    for (int i = 0; i < n; ++i)
        plain = plain && order[i] == i;
    if (plain && n > 1)
        std::rotate(order.begin(), order.begin() + 1, order.end());
    return order;
}

void drawMarkerBox(QPainter &p, const QRect &b, const QRect &g, int number)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRect(QRect(b.left() + 3, b.top() + 3, b.width(), b.height()));
    p.setBrush(QColor(255, 255, 255, 150));
    p.setPen(QPen(QColor("#203060"), 1));
    p.drawRect(QRectF(b).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(QColor("#203060"), 1.4));
    p.setBrush(QColor("#fff7c2"));
    p.drawEllipse(QRectF(g).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QColor("#101830"));
    p.drawText(g, Qt::AlignCenter, QString::number(number));
    p.restore();
}

bool writeTest(const QJsonObject &def, const Options &opt, const QImage &img,
               const QVector<QRect> &boxByMarker, const QStringList &names,
               const QVector<int> &markerOf, QString *error)
{
    const QString code = def.value("code").toString();
    const int n = names.size();
    if (n < 1 || n > 17 || boxByMarker.size() != n || markerOf.size() != n) {
        *error = QString("%1 items (1..17 allowed)").arg(n);
        return false;
    }
    QStringList config{QString::number(n), def.value("comment").toString(code)};
    for (const QRect &b : boxByMarker)
        config << QString::number(b.left()) << QString::number(b.top());
    QStringList lines;
    for (int i : lineOrder(n, code))
        lines << names[i] + QString::number(10 + markerOf[i]);
    QSet<QString> seen;
    for (const QString &name : names) {
        if (name.size() < 2 || seen.contains(name)) {
            *error = "name too short or repeated: " + name;
            return false;
        }
        seen.insert(name);
    }
    QDir().mkpath(opt.out);
    if (!writeCp1250(opt.out + "/" + code + ".dat", config, error) ||
        !writeCp1250(opt.out + "/" + code + "_o.dat", lines, error))
        return false;
    const QString picture = opt.out + "/" + def.value("picture").toString();
    if (!img.save(picture, "JPEG", 90)) {
        *error = "cannot write " + picture;
        return false;
    }
    if (!opt.preview.isEmpty()) {
        QImage prev = img;
        QPainter pp(&prev);
        QFont bf("DejaVu Sans");
        bf.setBold(true);
        bf.setPixelSize(11);
        pp.setFont(bf);
        for (int i = 0; i < n; ++i) {
            const QRect box = boxByMarker[markerOf[i] - 1];
            pp.fillRect(box, QColor(40, 90, 230));
            pp.setPen(Qt::white);
            pp.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, names[i]);
        }
        pp.end();
        QDir().mkpath(opt.preview);
        prev.save(opt.preview + "/" + code + ".png");
    }
    std::printf("%s: %d markers -> %s\n", qPrintable(code), n, qPrintable(picture));
    return true;
}
