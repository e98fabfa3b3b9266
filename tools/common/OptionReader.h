#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Walks a command line one argument at a time; an option's value comes
// after it ("--name value") or attached to it ("--name=value").
class OptionReader {
public:
    explicit OptionReader(std::vector<std::string> args);

    // Moves to the next argument; false when none is left.
    bool Next();
    // The argument, without what was attached to it.
    const std::string& Name() const { return name; }
    // Whether a value was attached to the name.
    bool Attached() const { return attached.has_value(); }
    // The value: the attached one, or else the next argument, which it uses
    // up; none when no argument is left.
    std::optional<std::string> Value();

private:
    std::vector<std::string> args;
    std::size_t next = 0;
    std::string name;
    std::optional<std::string> attached;
};

// What is wrong with an argument that is none of the tool's options:
// "unknown option '-x'", or "unexpected argument 'x'" when it is no option.
std::string UnknownArgument(const std::string& name);
