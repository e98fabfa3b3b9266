#include "Icons.h"

QIcon ProgramIcon()
{
    return QIcon(QStringLiteral(":/icons/icon128.xpm"));
}

QIcon DocumentIcon()
{
    return QIcon(QStringLiteral(":/icons/icon134.xpm"));
}
