#pragma once

#include <ostream>
#include <string>

#include <QString>
#include <QStringList>

// Lets failing checks show Qt strings as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        *out << (i == 0 ? "" : ", ");
        PrintTo(texts[i], out);
    }
    *out << '}';
}

// Whether a prompt's text holds `part`, given as the window has it.
inline bool Mentions(const std::string& text, const QString& part)
{
    return text.find(part.toStdString()) != std::string::npos;
}
