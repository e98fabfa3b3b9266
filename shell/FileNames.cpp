/*
 * Converts file names between bytes and UTF-16 without losing bytes that are not UTF-8.
 * DecodeFileName copies ASCII, asks Sequence about everything else and escapes one byte wherever
 * it refuses; EncodeFileName undoes both. Only the non-Windows branches need this, since Windows
 * paths are already UTF-16 and pass straight through.
 */
#include "FileNames.h"

#include <QDir>

#include "Utf8.h"

namespace {

// Added to the byte itself: 0xE9 is held as U+DCE9. ASCII bytes are never escaped, so only U+DC80
// to U+DCFF occur.
constexpr char16_t kEscapedByte = 0xDC00;

// The length of the well-formed UTF-8 sequence at `at` and its code point; 0
// when there is none (a stray or missing continuation, an overlong form, a
// surrogate or a code point beyond U+10FFFF).
int Sequence(const unsigned char* at, qsizetype left, char32_t& code)
{
    const unsigned char lead = at[0];
    int length = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read beyond the end of a name cut off within
    // a sequence.
    if (left < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0x03 << 6 | 0x29
        // = 0xE9.
        code = code << 6 | (at[i] & 0x3F);
    }
    // Accepting these would let two byte strings share one name. C0 AF would read as "/", and ED
    // B2 80 as U+DC80, which already stands for the single byte 80.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

QString DecodeFileName(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size();) {
        if (data[i] < 0x80) {
            name += QChar(char16_t{data[i]});
            ++i;
            continue;
        }
        char32_t code = 0;
        const int length = Sequence(data + i, bytes.size() - i, code);
        // Only one byte is consumed, so the next one gets its own chance to start a valid
        // sequence.
        if (length == 0) {
            name += QChar(static_cast<char16_t>(kEscapedByte + data[i]));
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            name += QChar(QChar::highSurrogate(code));
            name += QChar(QChar::lowSurrogate(code));
        } else {
            name += QChar(static_cast<char16_t>(code));
        }
        i += length;
    }
    return name;
}

QByteArray EncodeFileName(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Pairs must be tested before escapes, because the low half of a real pair can lie in the
        // escape range: U+10080 is D800 DC80.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode())) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(c, name[i + 1].unicode()));
            ++i;
        } else if (c >= kEscapedByte + 0x80 && c <= kEscapedByte + 0xFF) {
            bytes += static_cast<char>(c - kEscapedByte);
        } else if (QChar::isSurrogate(c)) {
            // Other lone surrogates never come from DecodeFileName and stand for no byte, so they
            // can't be given back exactly.
            AppendUtf8(bytes, QChar::ReplacementCharacter);
        } else {
            AppendUtf8(bytes, c);
        }
    }
    return bytes;
}

std::filesystem::path FileSystemPath(const QString& name)
{
#ifdef _WIN32
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(EncodeFileName(name).toStdString());
#endif
}

QString FileNameOf(const std::filesystem::path& path)
{
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return DecodeFileName(QByteArray::fromStdString(path.native()));
#endif
}
