# cmake -DINPUT=bundle.pem -DOUTPUT=roots.cpp -P embed_roots.cmake
# Writes the PEM bundle of public roots as a byte array, so that the library carries its own trust store.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\nnamespace ov::net::detail {\nextern const unsigned char builtin_roots_pem[] = {\n${bytes}0x00};\nextern const std::size_t builtin_roots_pem_size = ${size};\n}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
