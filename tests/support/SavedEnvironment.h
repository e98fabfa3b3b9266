#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets or (with null) unsets a variable of this process's environment.
inline void SetEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value != nullptr ? value : "");
#else
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

// A variable of this process's environment that a test changes, set back as
// it was when this object ends.
class SavedEnvironment {
public:
    explicit SavedEnvironment(const char* variable) : name(variable)
    {
        if (const char* value = std::getenv(variable))
            saved = value;
    }
    ~SavedEnvironment() { SetEnvironment(name, saved ? saved->c_str() : nullptr); }
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};
