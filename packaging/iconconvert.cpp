// Turns the program icon's source pictures into the PNG files the desktop's icon theme wants:
// iconconvert <input> <output.png> <size>. Pixel art is scaled by whole steps without
// smoothing, so its edges stay sharp.
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: iconconvert <input> <output.png> <size>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QImage source(QString::fromLocal8Bit(argv[1]));
    const int size = QString::fromLocal8Bit(argv[3]).toInt();
    if (source.isNull() || size <= 0) {
        std::fprintf(stderr, "iconconvert: cannot read %s\n", argv[1]);
        return 1;
    }
    const Qt::TransformationMode mode =
        size % source.width() == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
    const QImage scaled =
        source.width() == size ? source : source.scaled(size, size, Qt::KeepAspectRatio, mode);
    return scaled.convertToFormat(QImage::Format_ARGB32)
                   .save(QString::fromLocal8Bit(argv[2]), "PNG")
               ? 0
               : 1;
}
