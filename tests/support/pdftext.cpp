#include "pdftext.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <QRegularExpression>

namespace PdfText {
namespace {

struct Object
{
    QByteArray dictionary;
    QByteArray stream; // inflated when it was compressed
};

QHash<int, Object> objects(const QByteArray &pdf)
{
    QHash<int, Object> out;
    static const QRegularExpression start(QStringLiteral("(\\d+) 0 obj\\b"));
    QRegularExpressionMatchIterator it = start.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype from = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endobj", from);
        if (end < 0)
            break;
        const QByteArray body = pdf.mid(from, end - from);
        Object o;
        const qsizetype stream = body.indexOf("stream");
        if (stream < 0) {
            o.dictionary = body;
        } else {
            o.dictionary = body.left(stream);
            qsizetype data = stream + 6;
            if (body.mid(data, 2) == "\r\n")
                data += 2;
            else if (body.at(data) == '\n')
                data += 1;
            const qsizetype stop = body.lastIndexOf("endstream");
            QByteArray raw = body.mid(data, stop - data);
            if (o.dictionary.contains("/FlateDecode")) {
                // qUncompress wants the size first; a guess too small is grown.
                QByteArray sized("\x01\x00\x00\x00", 4);
                raw = qUncompress(sized + raw);
            }
            o.stream = raw;
        }
        out.insert(m.captured(1).toInt(), o);
    }
    return out;
}

// A font's ToUnicode map: glyph -> text.
QHash<uint, QString> toUnicode(const QByteArray &cmap)
{
    QHash<uint, QString> map;
    const QString text = QString::fromLatin1(cmap);
    const auto unicode = [](const QString &hex) {
        QString s;
        for (int i = 0; i + 4 <= hex.size(); i += 4)
            s += QChar(ushort(hex.mid(i, 4).toUInt(nullptr, 16)));
        return s;
    };
    static const QRegularExpression block(QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression chr(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression range(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\])"));
    static const QRegularExpression item(QStringLiteral("<([0-9A-Fa-f]+)>"));
    QRegularExpressionMatchIterator blocks = block.globalMatch(text);
    while (blocks.hasNext()) {
        const QRegularExpressionMatch b = blocks.next();
        if (b.captured(1) == QLatin1String("bfchar")) {
            QRegularExpressionMatchIterator it = chr.globalMatch(b.captured(2));
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                map.insert(m.captured(1).toUInt(nullptr, 16), unicode(m.captured(2)));
            }
            continue;
        }
        QRegularExpressionMatchIterator it = range.globalMatch(b.captured(2));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const uint first = m.captured(1).toUInt(nullptr, 16);
            const uint last = m.captured(2).toUInt(nullptr, 16);
            if (!m.captured(4).isEmpty()) {
                const QString base = unicode(m.captured(4));
                for (uint g = first; g <= last && !base.isEmpty(); ++g)
                    map.insert(g, base.left(base.size() - 1) + QChar(ushort(base.back().unicode() + (g - first))));
            } else {
                QRegularExpressionMatchIterator items = item.globalMatch(m.captured(5));
                for (uint g = first; g <= last && items.hasNext(); ++g)
                    map.insert(g, unicode(items.next().captured(1)));
            }
        }
    }
    return map;
}

} // namespace

QString read(const QByteArray &pdf)
{
    const QHash<int, Object> all = objects(pdf);
    QHash<int, QHash<uint, QString>> fonts;
    static const QRegularExpression toUnicodeRef(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        const QRegularExpressionMatch m = toUnicodeRef.match(QString::fromLatin1(it->dictionary));
        if (m.hasMatch())
            fonts.insert(it.key(), toUnicode(all.value(m.captured(1).toInt()).stream));
    }
    // The pages' contents in page order: each page names its contents object.
    static const QRegularExpression contentsRef(QStringLiteral("/Contents\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression op(QStringLiteral("/F(\\d+)\\s+[-\\d.]+\\s+Tf|<([0-9A-Fa-f]+)>\\s*Tj"));
    QList<int> pages;
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        if (it->dictionary.contains("/Type /Page") && !it->dictionary.contains("/Type /Pages")) {
            const QRegularExpressionMatch m = contentsRef.match(QString::fromLatin1(it->dictionary));
            if (m.hasMatch())
                pages << m.captured(1).toInt();
        }
    }
    std::sort(pages.begin(), pages.end());
    QString text;
    for (int page : pages) {
        const QHash<uint, QString> *font = nullptr;
        QRegularExpressionMatchIterator it = op.globalMatch(QString::fromLatin1(all.value(page).stream));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (!m.captured(1).isEmpty()) {
                const auto f = fonts.constFind(m.captured(1).toInt());
                font = f == fonts.constEnd() ? nullptr : &*f;
            } else if (font) {
                const QString hex = m.captured(2);
                for (int i = 0; i + 4 <= hex.size(); i += 4)
                    text += font->value(hex.mid(i, 4).toUInt(nullptr, 16));
            }
        }
        text += QLatin1Char('\n');
    }
    return text;
}

int pageCount(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
    int n = 0;
    for (QRegularExpressionMatchIterator it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++n;
    return n;
}

int imageCount(const QByteArray &pdf)
{
    return int(pdf.count("/Subtype /Image"));
}

} // namespace PdfText
