#pragma once

#include <QString>

#include "Messages.h"

// A text of the message catalogue as the window shows it.
inline QString MessageText(const char* text)
{
    return QString::fromUtf8(text);
}
