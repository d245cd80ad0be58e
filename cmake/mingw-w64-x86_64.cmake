# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model,
# which std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KOLMA_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KOLMA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOLMA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KOLMA_MINGW}-windres)

# Libraries and headers for Windows only: the mingw sysroot and the cache of
# cross-built libraries (Connector/C, OpenSSL, libssh2, googletest) given as
# KOLMA_WINDOWS_CACHE.
set(CMAKE_FIND_ROOT_PATH /usr/${KOLMA_MINGW} ${KOLMA_WINDOWS_CACHE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
