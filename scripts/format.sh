#!/bin/sh
# Formats the tree's C++ sources with the one definition in .clang-format.
# The generated tables are left as their generators write them.
set -eu
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' \
  | grep -v -e '^src/convert/RussianBigrams.cpp$' -e '^src/convert/CodePageTables.cpp$' \
  | xargs clang-format -i
