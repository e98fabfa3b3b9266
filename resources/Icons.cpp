#include "Icons.h"

#include <QPixmap>

// Read straight from the compiled-in XPM: going through a file name would make
// Qt load every image-format plugin to find a reader, at every start.
#include "icon128.xpm"
#include "icon134.xpm"

QIcon ProgramIcon()
{
    return QIcon(QPixmap(icon128));
}

QIcon DocumentIcon()
{
    return QIcon(QPixmap(icon134));
}
