/*
 * Settles the command lines that need no run, then runs the tool's body and turns its exceptions
 * into an exit status.
 */
#include "RunTool.h"

#include <exception>
#include <iostream>

#include <pthread.h>

int RunTool(const char* name, const std::string& error, bool help, std::string (*usage)(),
            const std::function<int(const sigset_t& endings)>& serve)
{
    // Looked at before help, so a command line with both an error and help ends with 2.
    if (!error.empty()) {
        std::cerr << name << ": " << error << "\nTry '" << name << " --help' for more information.\n";
        return 2;
    }
    if (help) {
        std::cout << usage();
        return 0;
    }
    sigset_t endings;
    sigemptyset(&endings);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&endings, signal);
    pthread_sigmask(SIG_BLOCK, &endings, nullptr);

    try {
        return serve(endings);
    } catch (const std::exception& e) {
        std::cerr << name << ": " << e.what() << std::endl;
        return 1;
    }
}
