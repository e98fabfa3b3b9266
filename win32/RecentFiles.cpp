/*
 * Keeps a short list of file paths without duplicates, newest first, and makes menu texts for such
 * paths. Read and Write carry the list from and to the settings, while Add and Remove change it in
 * memory only, so Write has to follow for a change to last.
 */
#include "RecentFiles.h"

#include <windows.h>

#include <algorithm>

#include "SettingsStore.h"
#include "Utf.h"

namespace {

const std::string kSection = "Recent File List";
// A longer path loses the folders in its middle.
constexpr std::size_t kMaxShownLength = 40;

std::string Key(std::size_t index)
{
    return "File" + std::to_string(index + 1);
}

bool SameFile(const std::string& a, const std::string& b)
{
    // -1 marks null-terminated texts and TRUE ignores case; only the spelling is compared, so two
    // different paths to one file count as two files.
    return CompareStringOrdinal(Widen(a).c_str(), -1, Widen(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::string Abbreviated(const std::string& path)
{
    if (path.size() <= kMaxShownLength)
        return path;
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const auto end = path.find('\\', start);
        parts.push_back(path.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Keep the first folder and the name, and as many folders before the name as fit.
    std::string tail = parts.back();
    const std::string head = parts.size() > 2 ? parts[0] + "\\" + parts[1] + "\\" : std::string();
    // Parts 0 and 1 are already in head, and 4 is the length of "...\". For
    // C:\Users\Documents\Drawings\Summer\house.txt, taking in Drawings makes 9 + 4 + 25 = 38, but
    // Documents would make 48, so the result is C:\Users\...\Drawings\Summer\house.txt.
    for (std::size_t i = parts.size() - 2; i > 1; --i) {
        const std::string longer = parts[i] + "\\" + tail;
        if (head.size() + 4 + longer.size() > kMaxShownLength)
            break;
        tail = longer;
    }
    return head + "...\\" + tail;
}

}  // namespace

void RecentFiles::Add(const std::string& path)
{
    Remove(path);
    files.insert(files.begin(), path);
    if (files.size() > kSize)
        files.resize(kSize);
}

void RecentFiles::Remove(const std::string& path)
{
    std::erase_if(files, [&path](const std::string& file) { return SameFile(file, path); });
}

void RecentFiles::Read(const SettingsStore& settings)
{
    files.clear();
    for (std::size_t i = 0; i < kSize; ++i) {
        const std::string path = settings.Read(kSection, Key(i)).value_or(std::string());
        // Missing entries and repeats are skipped, so the later ones move up.
        if (!path.empty() && std::none_of(files.begin(), files.end(), [&](const auto& f) { return SameFile(f, path); }))
            files.push_back(path);
    }
}

void RecentFiles::Write(SettingsStore& settings) const
{
    // Cleared first, or a list that became shorter would leave old entries behind.
    settings.RemoveSection(kSection);
    for (std::size_t i = 0; i < files.size(); ++i)
        settings.Write(kSection, Key(i), files[i]);
}

std::string RecentFiles::MenuText(std::size_t index, const std::string& path, const std::string& currentDir)
{
    const auto slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string dir = currentDir;
    while (dir.size() > 3 && (dir.back() == '\\' || dir.back() == '/'))
        dir.pop_back();
    const std::string shown = SameFile(folder, dir) ? path.substr(slash + 1) : Abbreviated(path);
    // A '&' of the name must not become a mnemonic.
    std::string text(1, '&');
    text += std::to_string(index + 1);
    text += ' ';
    // For index 0 and the name "A&B.txt" the text becomes "&1 A&&B.txt".
    for (const char c : shown) {
        text += c;
        if (c == '&')
            text += '&';
    }
    return text;
}
