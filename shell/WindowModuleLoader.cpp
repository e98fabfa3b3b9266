/*
 * Finds the program's folder, loads the window module from the first of two places that works, and
 * hands control to its entry point.
 */
#include "WindowModule.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include <dlfcn.h>

int RunWindowModule(int argc, char** argv)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    std::string reason = error ? "cannot find the program's own folder: " + error.message() : std::string();
    // The build puts the module beside the program, the installation in its library folder.
    for (const char* relative : {ORVINDEL_WINDOW_MODULE, ORVINDEL_WINDOW_MODULE_INSTALLED}) {
        if (error)
            break;
        // RTLD_NOW makes an unresolved symbol fail here, where the next place can still be tried,
        // not later inside the running window.
        void* module = dlopen((folder / relative).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            // Copied at once, since a later dl call may overwrite the text.
            reason = dlerror();
            continue;
        }
        if (const auto run = reinterpret_cast<WindowMain>(dlsym(module, "OrvindelWindowMain")))
            return run(argc, argv);
        reason = dlerror();
    }
    std::cerr << "orvindel: cannot load the window: " << reason << '\n';
    return 1;
}
