# Cross-builds Windows x86-64 programs with Debian's mingw-w64. The -posix
# compilers carry std::thread and std::mutex (the -win32 ones do not); static
# linking spares the .exe files the compiler's DLLs, without which they exit
# at once with no message.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# A debug build keeps line tables only: what a backtrace under wine shows. The
# whole debug information made the build take 8 % more processor time.
set(CMAKE_C_FLAGS_DEBUG -g1 CACHE STRING "Flags of a debug build")
set(CMAKE_CXX_FLAGS_DEBUG -g1 CACHE STRING "Flags of a debug build")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests run under wine, and only through tools/wine/guarded.sh, which
# keeps every COM port away from the machine's real ones.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine/wine-exe.sh)
# Listing a test program's cases runs it, so that waits for the guarded run too.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
