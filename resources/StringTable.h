#pragma once

#include <span>
#include <string_view>

struct StringResource {
    int id;
    std::string_view text;
};

// Numbers of the strings that the program looks up by name.
namespace text {
inline constexpr int kDocumentTemplate = 128;
inline constexpr int kAppName = 57344;
inline constexpr int kPointCount = 300;
inline constexpr int kPictureFull = 301;
inline constexpr int kPointerAt = 302;
inline constexpr int kIdleMessage = 57345;
inline constexpr int kIndicatorCaps = 59137;
inline constexpr int kIndicatorNum = 59138;
inline constexpr int kIndicatorScroll = 59139;
}  // namespace text

// Every string, in increasing order of number.
std::span<const StringResource> StringTable();

// The text of string `id`; empty when there is none.
std::string_view ResourceString(int id);

// The part of a command's string that the status bar shows: up to the line break.
std::string_view CommandPrompt(int id);

// Field `index` of the document template string (0 the window title, 3 the
// file dialogs' filter, 4 the extension); empty beyond the last.
std::string_view DocumentTemplateField(int index);
