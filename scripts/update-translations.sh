#!/usr/bin/env bash
# Rewrites client/resources/zh.ts from the client's sources: new texts appear as unfinished
# entries, translations of texts that are gone are dropped. Not part of the build, since it
# rewrites a tracked file.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate -silent -no-obsolete -locations none -extensions cpp,h,ui \
    client -ts client/resources/zh.ts
python3 scripts/translate.py --report
