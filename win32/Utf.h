#pragma once

#include <string>
#include <string_view>

// The program keeps texts and file names in UTF-8; Windows takes UTF-16.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);
