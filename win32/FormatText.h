#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// `format` with %1, %2, ... replaced by the numbers in `values`, in order, as
// the string table writes its texts with numbers in them.
std::string FormatText(std::string_view format, std::initializer_list<long long> values);
