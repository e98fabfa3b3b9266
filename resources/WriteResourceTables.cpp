/*
 * Builds the whole script in memory before opening the output, and reports by exit code: 0 done, 1
 * failed, 2 misused.
 */
#include <exception>
#include <fstream>
#include <iostream>

#include "ResourceScript.h"

// Writes the resource tables' script to the file named by its argument.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: write-resource-tables OUT.rc\n";
        return 2;
    }
    try {
        const std::string script = ResourceTablesScript();
        std::ofstream out(argv[1], std::ios::binary);
        out << script;
        // A failed open shows up here too, since the stream stays failed through the write.
        if (!out.flush()) {
            std::cerr << "write-resource-tables: cannot write " << argv[1] << '\n';
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "write-resource-tables: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
