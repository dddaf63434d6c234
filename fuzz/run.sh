#!/usr/bin/env bash
# Builds the score-text fuzz target with clang in BUILD_DIR and runs it for SECONDS
# (default 30) on a copy of the seed corpus. Exits non-zero on any crash, leak or hang;
# the failing input is kept in BUILD_DIR/fuzz-artifacts/.
# Usage: fuzz/run.sh BUILD_DIR [SECONDS]
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$1
seconds=${2:-30}

cmake -S "$source_dir" -B "$build_dir" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZIMO_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir" --target score_text_fuzz
build_dir=$(cd "$build_dir" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/zimo-fuzz-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$build_dir/fuzz-artifacts"
cp "$source_dir"/fuzz/corpus/score_text/* "$work/corpus/"
# A line longer than the reader keeps of one value; too big to keep in the repository.
head -c 70000 /dev/zero | tr '\0' 'M' >"$work/corpus/long_line"

"$build_dir/fuzz/score_text_fuzz" "$work/corpus" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build_dir/fuzz-artifacts/" -print_final_stats=1
