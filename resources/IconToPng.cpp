// Turns an icon drawn as XPM text into the PNG that desktops install, at a
// size of their icon theme.
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: icon-to-png ICON.xpm ICON.png [SIZE]\n");
        return 2;
    }
    QImage icon(QString::fromLocal8Bit(argv[1]));
    const int size = argc == 4 ? std::atoi(argv[3]) : icon.width();
    if (icon.isNull() || size <= 0) {
        std::fprintf(stderr, "icon-to-png: cannot read %s at size %s\n", argv[1], argc == 4 ? argv[3] : "?");
        return 1;
    }
    // Whole multiples keep the drawn pixels sharp; other sizes are smoothed.
    const bool whole = size % icon.width() == 0 && size % icon.height() == 0;
    icon = icon.scaled(size, size, Qt::KeepAspectRatio, whole ? Qt::FastTransformation : Qt::SmoothTransformation);
    if (!icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "icon-to-png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
