/*
 * Copies a text and puts a number where a percent sign and a digit from 1 to 9 name one of the
 * values.
 */
#include "FormatText.h"

#include <vector>

std::string FormatText(std::string_view format, std::initializer_list<long long> values)
{
    const std::vector<long long> numbers(values);
    std::string text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const bool marker = format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9';
        const auto index = marker ? static_cast<std::size_t>(format[i + 1] - '1') : numbers.size();
        // With two values, %3 stays in the text as it is.
        if (index < numbers.size()) {
            text += std::to_string(numbers[index]);
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}
