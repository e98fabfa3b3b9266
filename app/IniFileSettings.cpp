/*
 * Keeps settings as text in an INI file with escapes in the style of Qt's QSettings. The
 * constructor reads the whole file into sections, Read answers from there, and each change goes
 * into sections and then rewrites the file through Save. Names pass through EscapedName and
 * UnescapedName, values through FormatValue and ParseValue; a change to one side of a pair needs
 * its match on the other, or stored settings read back differently.
 */
#include "IniFileSettings.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "SaveFile.h"
#include "Utf8.h"

namespace {

// Checks lead bytes and the number of continuation bytes, which is enough for FormatValue to
// choose between text and @ByteArray. An empty text passes.
bool IsUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte such as 0x80 fits no case and gives 0.
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// The digit's value from 0 to 15, or -1 for any other character, which callers also use as the
// test for a hex digit.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// Returns a buffer that the thread's next call overwrites, so callers copy it into a string at
// once. It holds eight digits at most. The number is filled in from the right: 0x1F with two
// digits gives "1F".
const char* Hex(unsigned value, int digits)
{
    static thread_local char text[9];
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[i] = kDigits[value & 0xF];
    text[digits] = '\0';
    return text;
}

// Section and key names: letters, digits, "_-." as they are, '/' as '\', and
// everything else as %XX, or %UXXXX beyond Latin-1.
std::string EscapedName(const std::string& name)
{
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '_' || c == '-' || c == '.')
            out += c;
        else if (c == '/')
            out += '\\';
        else
            out += std::string("%") + Hex(byte, 2);
    }
    return out;
}

std::string UnescapedName(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            out += '/';
        } else if (text[i] == '%' && i + 5 < text.size() + 0 && text[i + 1] == 'U') {
            char32_t c = 0;
            // Four hex digits follow "%U", and one that is not hex counts as 0: "%U20AC" gives
            // 0x20AC.
            for (std::size_t k = i + 2; k < i + 6; ++k)
                c = c * 16 + static_cast<char32_t>(std::max(HexValue(text[k]), 0));
            AppendUtf8(out, c);
            // Five more characters are used up here, and the loop's own step makes six.
            i += 5;
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            // The number is a code point, not a byte: "%E9" adds the two UTF-8 bytes of U+00E9. A
            // "%" without two hex digits after it stays as it is.
            AppendUtf8(out, static_cast<char32_t>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Trimmed(const std::string& text)
{
    // The "\r" is there for files with Windows line ends, because getline takes off only the "\n".
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

IniFileSettings::IniFileSettings(std::filesystem::path path) : file(std::move(path))
{
    // A file that cannot be opened gives no lines, so the settings start out empty.
    std::ifstream in(file, std::ios::binary);
    // Keys above the first header belong to this section.
    std::string section = "General";
    for (std::string line; std::getline(in, line);) {
        line = Trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = UnescapedName(line.substr(1, line.size() - 2));
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        // Splits at the first "=", so later ones stay in the value. Of a key given twice in a
        // section, the last counts.
        sections[section][UnescapedName(Trimmed(line.substr(0, equals)))] = ParseValue(Trimmed(line.substr(equals + 1)));
    }
}

std::optional<std::string> IniFileSettings::Read(const std::string& section, const std::string& key) const
{
    const auto found = sections.find(section);
    if (found == sections.end())
        return std::nullopt;
    const auto value = found->second.find(key);
    if (value == found->second.end())
        return std::nullopt;
    return value->second;
}

bool IniFileSettings::Write(const std::string& section, const std::string& key, const std::string& value)
{
    // The value is kept in memory even when Save fails, so Read returns it for as long as this
    // object lives.
    sections[section][key] = value;
    return Save();
}

bool IniFileSettings::RemoveSection(const std::string& section)
{
    sections.erase(section);
    return Save();
}

// Writes the whole file from sections, so a section without keys goes, and so do the comment lines
// that the constructor skipped.
bool IniFileSettings::Save() const
{
    std::ostringstream out;
    for (const auto& [section, keys] : sections) {
        if (keys.empty())
            continue;
        out << '[' << EscapedName(section) << "]\n";
        for (const auto& [key, value] : keys)
            out << EscapedName(key) << '=' << FormatValue(value) << '\n';
        out << '\n';
    }
    std::error_code ignored;
    // A failure here needs no report of its own; the result rests on writing the file.
    std::filesystem::create_directories(file.parent_path(), ignored);
    return SaveFileContents(file, out.str()).empty();
}

std::string IniFileSettings::ParseValue(const std::string& text)
{
    std::string out;
    bool bytes = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Quotes only enclose a value and are dropped; one that belongs to it is written \" and
        // takes the path for escapes below.
        if (c == '"') {
            continue;
        }
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            // From this prefix on, \x stands for a raw byte instead of a code point. Text that
            // really begins this way was written with "@@" and does not match.
            if (out == "@ByteArray(")
                bytes = true;
            continue;
        }
        const char escaped = text[++i];
        switch (escaped) {
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case 'x': {
            char32_t code = 0;
            // Takes as many hex digits as follow, not just two; FormatValue escapes a hex digit
            // after a \x for this reason.
            while (i + 1 < text.size() && HexValue(text[i + 1]) >= 0)
                code = code * 16 + static_cast<char32_t>(HexValue(text[++i]));
            if (bytes)
                out += static_cast<char>(code & 0xFF);
            else
                AppendUtf8(out, code);
            break;
        }
        case '0': out += '\0'; break;
        default: out += escaped; break;
        }
    }
    // The prefix has 11 characters and the bracket is one more: "@ByteArray(ab)" has 14, and 14 -
    // 12 leaves "ab".
    if (bytes && out.size() >= 12 && out.back() == ')')
        return out.substr(11, out.size() - 12);
    if (out.rfind("@@", 0) == 0)
        return out.substr(1);
    return out;
}

std::string IniFileSettings::FormatValue(const std::string& value)
{
    const bool text = IsUtf8(value);
    // Text that begins with "@" gets a second one, so that it cannot be taken for the @ByteArray
    // form; ParseValue takes it off again.
    std::string plain = text ? (value.rfind('@', 0) == 0 ? "@" + value : value) : "@ByteArray(" + value + ")";
    std::string out;
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (const char c : plain) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        // A hex digit straight after a \x would be read as part of it: byte 1 and then "A" is
        // written \x01\x41. The flag stays set, because the new \x would swallow the next digit
        // too.
        if (escapeNextIfDigit && HexValue(c) >= 0) {
            out += std::string("\\x") + Hex(byte, 2);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
        case '\0': out += "\\0"; escapeNextIfDigit = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\': out += '\\'; out += c; break;
        default:
            // Bytes from 0x7F up stay as they are in UTF-8 text and are escaped one by one in
            // other data.
            if (byte <= 0x1F || (byte >= 0x7F && !text)) {
                out += std::string("\\x") + Hex(byte, 2);
                escapeNextIfDigit = true;
            } else {
                out += c;
            }
        }
    }
    // The reader trims a value before it drops the quotes, so blanks at either end survive only
    // inside them. Tabs need no such care, as they are already written \t.
    if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}
