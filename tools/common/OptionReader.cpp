/*
 * Splits a command line into names and values with one cursor that Next and Value both advance, so
 * a value once taken is not seen again as an argument.
 */
#include "OptionReader.h"

#include <utility>

OptionReader::OptionReader(std::vector<std::string> all) : args(std::move(all)) {}

bool OptionReader::Next()
{
    if (next >= args.size())
        return false;
    name = args[next++];
    attached.reset();
    // A short option never has a value attached.
    if (name.starts_with("--")) {
        // Splits at the first '=': '--out=a=b' gives '--out' and 'a=b', and '--out=' attaches an
        // empty value.
        if (const std::size_t equals = name.find('='); equals != std::string::npos) {
            attached = name.substr(equals + 1);
            name.resize(equals);
        }
    }
    return true;
}

std::optional<std::string> OptionReader::Value()
{
    if (attached)
        return attached;
    if (next >= args.size())
        return std::nullopt;
    return args[next++];
}

std::string UnknownArgument(const std::string& name)
{
    if (name.starts_with("-") && name != "-")
        return "unknown option '" + name + "'";
    return "unexpected argument '" + name + "'";
}
