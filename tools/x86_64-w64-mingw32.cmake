# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (the POSIX
# threads flavour, which has std::thread and std::mutex). The tests run under
# Wine (tools/with-wine.sh starts a private prefix and display). Used by
# tools/build-windows.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries and headers for Windows come from the compiler's own folder and
# from the prefix of the libraries tools/build-windows-libraries.sh builds
# (KAVREL_WINDOWS_LIBRARIES); programs run during the build are Linux ones.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${KAVREL_WINDOWS_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The framework's CMake package is Debian's Linux one; its modules are plain
# sources and its juceaide is the Linux program, which the build runs.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
