#pragma once

#include <filesystem>

#include <QByteArray>
#include <QString>

// A file's name as the program holds it, and as the file system has it. The
// file system's name is bytes, and Qt 6 reads bytes that are not UTF-8 as
// U+FFFD, which names another file, or none. Here each such byte is held as
// one of the lone surrogates U+DC80 to U+DCFF and given back as itself, so
// that every name comes back to the same bytes.
QString DecodeFileName(const QByteArray& bytes);
QByteArray EncodeFileName(const QString& name);

// The name as the core takes it, and back.
std::filesystem::path FileSystemPath(const QString& name);
QString FileNameOf(const std::filesystem::path& path);
