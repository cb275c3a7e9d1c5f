// render-icons: renders each action-bar icon of the pages from its SVG, at the size the pages
// show it, to a palette PNG beside the SVG.
//
//   render-icons ICON_DIR
//
// The pages carry these pictures inline in every action bar, hundreds of times on a long page,
// so each file is kept as small as it can be: at most 256 colours with their transparency, no
// metadata, strongest compression.

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace
{

struct Icon {
    const char* name;
    int width;
    int height;
};

// The display sizes of the action bar.
constexpr Icon kIcons[] = {
    {"favorito_incluir", 31, 26},
    {"favorito_remover", 29, 26},
    {"favorito_assunto_incluir", 35, 26},
    {"favorito_assunto_remover", 35, 26},
    {"marcador_incluir", 25, 24},
    {"marcador_remover", 23, 24},
    {"marcador_assunto_incluir", 32, 24},
    {"marcador_assunto_remover", 31, 24},
    {"compartilhar", 23, 23},
    {"leitura_integral", 30, 23},
};

QRgb quantised(QRgb c, int rgbStep, int alphaStep)
{
    const auto q = [](int v, int step) { return qMin(255, (v + step / 2) / step * step); };
    if (qAlpha(c) < alphaStep / 2)
        return qRgba(0, 0, 0, 0);
    return qRgba(q(qRed(c), rgbStep), q(qGreen(c), rgbStep), q(qBlue(c), rgbStep),
                 q(qAlpha(c), alphaStep));
}

// The picture with the colour of each half-transparent edge pixel set to the ink it was drawn
// with: unpremultiplying the faint pixels of an antialiased edge gives colours slightly off the
// ink's, each one more palette entry. The inks are the colours of the opaque pixels, where the
// stroke or fill is solid; an edge between two inks keeps its own colour.
QImage withInkEdges(QImage argb)
{
    QHash<QRgb, int> solid;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(in[x]) == 255)
                ++solid[in[x]];
    }
    QVector<QRgb> inks;
    for (auto it = solid.constBegin(); it != solid.constEnd(); ++it)
        if (it.value() >= 4)
            inks.push_back(it.key());
    const auto distance = [](QRgb a, QRgb b) {
        return qMax(qAbs(qRed(a) - qRed(b)),
                    qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
    };
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = line[x];
            if (qAlpha(c) == 255 || qAlpha(c) == 0)
                continue;
            for (QRgb ink : inks)
                if (distance(c, ink) <= 40) {
                    line[x] = qRgba(qRed(ink), qGreen(ink), qBlue(ink), qAlpha(c));
                    break;
                }
        }
    }
    return argb;
}

// The picture with its colours rounded until they fit a palette.
QImage paletteImage(const QImage& argb)
{
    for (int step = 8; step <= 64; step *= 2) {
        QHash<QRgb, int> index;
        QVector<QRgb> table;
        QImage out(argb.size(), QImage::Format_Indexed8);
        bool fits = true;
        for (int y = 0; y < argb.height() && fits; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            uchar* line = out.scanLine(y);
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb c = quantised(in[x], step, step * 2);
                auto it = index.constFind(c);
                if (it == index.constEnd()) {
                    if (table.size() == 256) {
                        fits = false;
                        break;
                    }
                    it = index.insert(c, static_cast<int>(table.size()));
                    table.push_back(c);
                }
                line[x] = static_cast<uchar>(it.value());
            }
        }
        if (fits) {
            // The opaque colours last: the transparency chunk then stops at the last colour
            // that is not.
            QVector<int> order(table.size());
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return qAlpha(table[a]) < qAlpha(table[b]); });
            QVector<QRgb> sorted(table.size());
            QVector<uchar> moved(table.size());
            for (int i = 0; i < order.size(); ++i) {
                sorted[i] = table[order[i]];
                moved[order[i]] = static_cast<uchar>(i);
            }
            for (int y = 0; y < out.height(); ++y) {
                uchar* line = out.scanLine(y);
                for (int x = 0; x < out.width(); ++x)
                    line[x] = moved[line[x]];
            }
            out.setColorTable(sorted);
            return out;
        }
    }
    return {};
}

// The PNG with only what the picture needs: Qt always writes a physical size (pHYs), which
// the pages never use and every copy of a picture would carry. Empty when the bytes are no PNG.
QByteArray essentialChunks(const QByteArray& png)
{
    static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(kSignature))
        return {};
    QByteArray out = kSignature;
    for (qsizetype at = kSignature.size(); at + 12 <= png.size();) {
        const auto* d = reinterpret_cast<const uchar*>(png.constData() + at);
        const qsizetype length = qFromBigEndian<quint32>(d);
        const QByteArray type = png.mid(at + 4, 4);
        if (at + 12 + length > png.size())
            return {};
        if (type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "IDAT" || type == "IEND")
            out += png.mid(at, 12 + length);
        at += 12 + length;
    }
    return out;
}

bool render(const QString& dir, const Icon& icon)
{
    const QString name = QString::fromLatin1(icon.name);
    QSvgRenderer svg(dir + QLatin1Char('/') + name + QStringLiteral(".svg"));
    if (!svg.isValid()) {
        std::fprintf(stderr, "render-icons: cannot read %s.svg\n", icon.name);
        return false;
    }
    const QSize size(icon.width, icon.height);
    if (svg.defaultSize() != size) {
        std::fprintf(stderr, "render-icons: %s.svg is %dx%d, the page shows it at %dx%d\n",
                     icon.name, svg.defaultSize().width(), svg.defaultSize().height(), icon.width,
                     icon.height);
        return false;
    }
    QImage argb(size, QImage::Format_ARGB32_Premultiplied);
    argb.fill(Qt::transparent);
    {
        QPainter p(&argb);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
    }
    QImage out = paletteImage(withInkEdges(argb.convertToFormat(QImage::Format_ARGB32)));
    if (out.isNull()) {
        std::fprintf(stderr, "render-icons: %s has too many colours\n", icon.name);
        return false;
    }
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, "png");
    writer.setQuality(0); // strongest compression
    if (!writer.write(out)) {
        std::fprintf(stderr, "render-icons: %s.png: %s\n", icon.name,
                     writer.errorString().toUtf8().constData());
        return false;
    }
    const QByteArray png = essentialChunks(encoded.data());
    QFile file(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    if (png.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
        std::fprintf(stderr, "render-icons: cannot write %s.png\n", icon.name);
        return false;
    }
    std::printf("%s.png %dx%d, %lld bytes, %lld colours\n", icon.name, icon.width, icon.height,
                static_cast<long long>(png.size()), static_cast<long long>(out.colorCount()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: render-icons ICON_DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (const Icon& icon : kIcons)
        ok = render(dir, icon) && ok;
    return ok ? 0 : 1;
}
