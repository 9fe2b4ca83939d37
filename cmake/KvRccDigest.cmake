# cmake -DRCC=<packed resource file> -DHEADER=<header to write> -DSTAMP=<stamp file> -P KvRccDigest.cmake
# Records the SHA-256 of the packed resource file in a header for the program that checks it at start.
# The header is rewritten only when the digest changed, so an unchanged file recompiles nothing.
file(SHA256 "${RCC}" digest)
set(content "#pragma once\n\n// Generated when KIRAVO.rcc is packed: the SHA-256 of the resource file this build ships.\ninline constexpr const char kKiravoRccSha256[] = \"${digest}\";\n")
set(previous "")
if(EXISTS "${HEADER}")
    file(READ "${HEADER}" previous)
endif()
if(NOT previous STREQUAL content)
    file(WRITE "${HEADER}" "${content}")
endif()
file(TOUCH "${STAMP}")
