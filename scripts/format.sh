#!/bin/sh
# Formats the tree's C++ sources with the one definition in .clang-format.
# The generated tables are left as their generators write them.
set -eu
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' \
  | grep -v -e '^src/convert/core/RussianBigrams.cpp$' -e '^src/convert/core/CodePageTables.cpp$' \
  | xargs clang-format -i
