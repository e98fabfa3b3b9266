/*
 * Keeps a short list of distinct paths, newest first, and turns it into settings entries and menu
 * texts. ReadList fills the list from the store, Add and Remove change it in memory only, and
 * WriteList puts the whole list back. Paths are compared as written, so two spellings of one file
 * are two entries.
 */
#include "RecentFileList.h"

#include <algorithm>

#include "FileName.h"
#include "SettingsStore.h"

namespace {

constexpr const char* kSection = "Recent File List";
// A longer path loses the folders in its middle.
constexpr std::size_t kMaxShownLength = 40;

// Entries count from 1 in the store: index 0 is File1.
std::string Key(int index)
{
    return "File" + std::to_string(index + 1);
}

// Characters, not bytes, count toward the length shown.
std::size_t Length(const std::string& utf8)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
    // letter adds 1.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Abbreviated(const std::string& path, char separator)
{
    if (Length(path) <= kMaxShownLength)
        return path;
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = path.find(separator, start);
        parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Keep the first folder and the name, and as many folders before the name as fit.
    std::string tail = parts.back();
    const std::string head = parts.size() > 2 ? parts[0] + separator + parts[1] + separator : std::string();
    // The 4 is "..." and one separator. With '/', /home/user/projects/drawings/plates/front.orv
    // (45 characters) has the head /home/ (6); plates and drawings fit at 26 and 35, projects
    // would make 44, so the result is /home/.../drawings/plates/front.orv.
    for (std::size_t i = parts.size() - 2; i > 1; --i) {
        const std::string longer = parts[i] + separator + tail;
        if (Length(head) + 4 + Length(longer) > kMaxShownLength)
            break;
        tail = longer;
    }
    return head + "..." + separator + tail;
}

}  // namespace

void RecentFileList::Add(const std::filesystem::path& path)
{
    Remove(path);
    files.insert(files.begin(), path);
    if (files.size() > kSize)
        files.resize(kSize);
}

void RecentFileList::Remove(const std::filesystem::path& path)
{
    std::erase(files, path);
}

void RecentFileList::ReadList(const SettingsStore& settings)
{
    files.clear();
    for (int i = 0; i < kSize; ++i) {
        const std::string value = settings.Read(kSection, Key(i)).value_or("");
        if (value.empty())
            continue;
        const std::filesystem::path path = PathFromBytes(value);
        if (std::find(files.begin(), files.end(), path) == files.end())
            files.push_back(path);
    }
}

bool RecentFileList::WriteList(SettingsStore& settings) const
{
    // Removed first, since a list that has become shorter would otherwise leave old entries such
    // as File4 behind.
    bool kept = settings.RemoveSection(kSection);
    // Write stands before the && so that the remaining entries are still written after one has
    // failed.
    for (std::size_t i = 0; i < files.size(); ++i)
        kept = settings.Write(kSection, Key(static_cast<int>(i)), BytesOfPath(files[i])) && kept;
    return kept;
}

std::string RecentFileList::MenuText(int index, const std::filesystem::path& path, const std::filesystem::path& currentDir)
{
    const std::filesystem::path folder = path.parent_path().lexically_normal();
    // The second comparison ends both sides with a separator, so /a and /a/ count as the same
    // folder.
    const bool here = folder == currentDir.lexically_normal()
        || folder / "" == currentDir.lexically_normal() / "";
    std::filesystem::path native = path;
    native.make_preferred();
    std::string shown = here ? BytesOfPath(path.filename())
                             : Abbreviated(BytesOfPath(native), static_cast<char>(std::filesystem::path::preferred_separator));
    // Built up in place: GCC 12 warns of a false overlap in "&" + a string under -O2.
    std::string text(1, '&');
    text += std::to_string(index + 1);
    text += ' ';
    // A '&' of the name must not become a mnemonic.
    for (const char c : shown) {
        text += c;
        if (c == '&')
            text += '&';
    }
    return text;
}
