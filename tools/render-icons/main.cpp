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

#include <cstdio>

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
            out.setColorTable(table);
            return out;
        }
    }
    return {};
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
    QImage out = paletteImage(argb.convertToFormat(QImage::Format_ARGB32));
    if (out.isNull()) {
        std::fprintf(stderr, "render-icons: %s has too many colours\n", icon.name);
        return false;
    }
    // No physical size: the chunk would only add bytes.
    out.setDotsPerMeterX(0);
    out.setDotsPerMeterY(0);
    QImageWriter writer(dir + QLatin1Char('/') + name + QStringLiteral(".png"), "png");
    writer.setQuality(0); // strongest compression
    if (!writer.write(out)) {
        std::fprintf(stderr, "render-icons: %s.png: %s\n", icon.name,
                     writer.errorString().toUtf8().constData());
        return false;
    }
    std::printf("%s.png %dx%d, %lld bytes, %lld colours\n", icon.name, icon.width, icon.height,
                static_cast<long long>(QFile(writer.fileName()).size()),
                static_cast<long long>(out.colorCount()));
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
