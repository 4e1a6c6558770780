#!/usr/bin/env bash
# Measures every figure of the README's "Performance" table and writes the
# table there, with the date and the machine's core count: the benchmarks
# (build/bin/bench, each the best of REPS repetitions), `cota --runs` over a
# million records and a headless replay of 100,000 moves as programs (time
# and peak memory, the best of REPS runs), the first picture
# (scripts/first-picture.sh) and the CPU use waiting for a key
# (scripts/idle-cpu.sh). Take the figures on a quiet machine.
#     scripts/figures.sh [BUILD_DIR]     (default: build)
# REPS (default 5) and IDLE_SECONDS (default 10) set how long it measures;
# FIGURES_ONLY=1 prints the table without writing the README.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${MEASURE_PACKAGES[@]}"
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
REPS=${REPS:-5}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

cmake -S "$ROOT" -B "$BUILD" -DCOTA_BENCH=ON -DCOTA_TESTS=ON >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target cota bench >/dev/null

echo "benchmarks ($REPS repetitions each)" >&2
# The CSV form takes the benchmarks with counters of their own on their own.
for filter in -BestRuns BestRuns; do
    COTA_LONG_RECORDING=$WORK/long.rec SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$BUILD/bin/bench" \
        --benchmark_filter="$filter" --benchmark_repetitions="$REPS" --benchmark_format=csv 2>/dev/null
done >"$WORK/bench.csv"
[ -s "$WORK/long.rec" ] || { echo "the benchmarks left no recording of 100,000 moves" >&2; exit 1; }
# The best of a benchmark's repetitions in column COLUMN (real_time, or a
# counter's name), printed with FORMAT after multiplying by SCALE.
bench() {
    awk -F, -v name="\"$1\"" -v column="${2:-real_time}" -v scale="${3:-1}" -v format="${4:-%.2f}" '
        /^name,/ { c = 0; for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); if (h == column) c = i } next }
        $1 == name && c && (best == "" || $c + 0 < best) { best = $c + 0 }
        END { if (best == "") { print "?"; exit } printf format, best * scale }' "$WORK/bench.csv"
}
# 12345678 -> 12,345,678
commas() { echo "$1" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\|\.\)/\1,\2\3/;ta'; }

# A program run REPS times: "SECONDS PEAK_KB", each the best.
best_run() {
    for _ in $(seq "$REPS"); do /usr/bin/time -f '%e %M' -o "$WORK/time" "$@" >/dev/null 2>&1 || true; cat "$WORK/time"; done |
        awk 'NR == 1 || $1 < t { t = $1 } NR == 1 || $2 < m { m = $2 } END { print t, m }'
}

echo "cota --runs over a million records" >&2
# Of an older week than any the script runs in, as nearly all of a long
# runs file is: a run of this week has its recording opened for its day.
mkdir -p "$WORK/data/cota"
awk 'BEGIN { OFS = "\t"
    print "date", "name", "seed", "outcome", "floor", "level", "experience", "attack", "defence", "moves", "killer", "cards", "recording"
    x = 12345; split("won died quit", o, " ")
    for (i = 0; i < 1000000; i++) {
        x = (x * 1103515245 + 12345) % 4294967296; oc = o[int(x / 256) % 3 + 1]
        print "2025-03-14T03:50:13Z", "n" i, x % 1000000000, oc, 1 + int(x / 16) % 12, 1 + int(x / 4096) % 9, int(x / 8) % 1000,
            1, 0, 1 + int(x / 65536) % 5000, (oc == "died" ? "cakey" : "-"), 1, "20250314-035013-n" i ".rec"
    } }' >"$WORK/data/cota/runs.tsv"
runs_size=$(( $(stat -c %s "$WORK/data/cota/runs.tsv") / 1000000 ))
read -r runs_s runs_kb < <(XDG_DATA_HOME=$WORK/data XDG_CONFIG_HOME=$WORK/config best_run "$BUILD/bin/cota" --runs)

echo "a headless replay of 100,000 moves" >&2
long_kb=$(( $(stat -c %s "$WORK/long.rec") / 1000 ))
read -r long_s long_peak < <(XDG_CONFIG_HOME=$WORK/config best_run "$BUILD/bin/cota" --replay "$WORK/long.rec" --headless)
# The program's floor: the same start and end around a run of 281 moves.
read -r _ short_peak < <(XDG_CONFIG_HOME=$WORK/config best_run "$BUILD/bin/cota" --replay \
    "$ROOT/tests/data/recordings/v2-rests.rec" --headless)

echo "the first picture" >&2
RUNS=$REPS "$ROOT/scripts/first-picture.sh" "$BUILD" >"$WORK/picture" 2>"$WORK/picture.err" || { cat "$WORK/picture.err" >&2; exit 1; }
pic() { awk -v d="$1" -v f="$2" '$1 == d { print $f }' "$WORK/picture"; }

echo "the CPU use waiting for a key" >&2
# A window mapped while the window manager starts is now and then never
# shown: once more then.
"$ROOT/scripts/idle-cpu.sh" "$BUILD" >"$WORK/idle" 2>"$WORK/idle.err" ||
    "$ROOT/scripts/idle-cpu.sh" "$BUILD" >"$WORK/idle" 2>"$WORK/idle.err" || { cat "$WORK/idle.err" >&2; exit 1; }
idle() { awk -v d="$1" '$1 == d && $2 == "this" { printf "%s / %s / %s %%", $4, $6, $8 }' "$WORK/idle"; }
# What auto chose here.
auto_is="software: no GPU"
ls /dev/dri/renderD* >/dev/null 2>&1 && auto_is="SDL's default: a GPU"

ms() { awk -v s="$1" 'BEGIN { printf "%.2f", s * 1000 }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
per_move() { awk -v s="$1" 'BEGIN { printf "%.1f", s * 1e6 / 100000 }'; }

table() {
    cat <<TABLE
Measured with \`scripts/figures.sh\` on $(date -u +%Y-%m-%d), $(nproc) cores ($(uname -m)), each figure the best of $REPS:

| What | Figure | Target |
|---|---|---|
| one frame of the game scene with its status panel, software renderer, 320x240 (\`bench\`, \`BM_GameFrame\`) | $(bench BM_GameFrame real_time 0.001 %.3f) ms | under 1 ms |
| start-up to the first presented frame, dummy video driver (\`BM_StartupToFirstFrame\`) | $(bench BM_StartupToFirstFrame) ms | |
| floor generation, floors 1 to 12 (\`BM_buildmap_floors1to12\`) | $(commas "$(bench BM_buildmap_floors1to12 real_time 1 %.0f | awk '{ printf "%.0f", 1e9 / $1 }')") floors a second | 20,000 |
| today's run's name: one dungeon walked down to the Ash Tyrant or to its sealed floor (\`BM_sealed_floor\`); a day's name, its candidates walked until one can be played to the end (\`BM_daily_name_of\`) | $(bench BM_sealed_floor real_time 0.001 %.0f) µs; $(bench BM_daily_name_of real_time 0.001 %.0f) µs | |
| \`cota --replay tests/data/recordings/rests.rec --headless\`, start-up to end line (\`BM_HeadlessReplay\`) | $(bench BM_HeadlessReplay) ms | |
| a headless replay of 100,000 moves, start-up and the file's reading included (\`BM_HeadlessReplay100000\`) | $(bench BM_HeadlessReplay100000 real_time 1 %.0f) ms, $(bench BM_HeadlessReplay100000 real_time 0.01 %.1f) µs a move | 400 ms, 4 µs |
| the same as a program, \`cota --replay FILE --headless\` ($long_kb kB) | $(ms "$long_s" | awk '{ printf "%.0f", $1 }') ms, peak $(mb "$long_peak") MB: $(mb $((long_peak - short_peak))) MB above the $(mb "$short_peak") MB of a run of 281 moves | 400 ms; the file's size above |
| a resume catching up with the same run, up to where play goes on (\`BM_ResumeCatchUp100000\`) | $(bench BM_ResumeCatchUp100000 real_time 1 %.0f) ms, $(bench BM_ResumeCatchUp100000 real_time 0.01 %.1f) µs a move | 4 µs |
| the replay viewer reading that run ahead when it starts (\`BM_OpenAndReadAhead100000\`) | $(bench BM_OpenAndReadAhead100000 real_time 1 %.0f) ms | 150 ms |
| the same over 10,000 moves (\`BM_OpenAndReadAhead\`) | $(bench BM_OpenAndReadAhead real_time 1 %.1f) ms | |
| a viewer's seek to any move of a 10,000-move recording (the move before a snapshot, the longest) | $(bench BM_SeekToAnyMove real_time 1 %.3f) ms ($(bench BM_SeekToTheMoveBeforeASnapshot real_time 1 %.3f) ms) | 20 ms |
| \`cota --runs\` over one million records ($runs_size MB), the whole program (the reading alone, \`BM_RunsOfAMillion\`) | $(ms "$runs_s" | awk '{ printf "%.0f", $1 }') ms ($(bench BM_RunsOfAMillion real_time 1 %.0f) ms), peak $(mb "$runs_kb") MB | 250 ms |
| F2 over the same file: the longest frame (\`BM_BestRunsOverFrames\`) | $(bench BM_BestRunsOverFrames longest_frame_ms 1 %.0f) ms, read over $(bench BM_BestRunsOverFrames frames 1 %.0f) frames | 100 ms |
| start to the first picture that is not black under Xvfb: auto (here $auto_is) / software / OpenGL (\`scripts/first-picture.sh\`) | $(pic auto 4) / $(pic software 4) / $(pic opengl 4) ms | |
| start to the window shown, the same three | $(pic auto 2) / $(pic software 2) / $(pic opengl 2) ms | |
| peak memory once the title is up, the same three | $(pic auto 6) / $(pic software 6) / $(pic opengl 6) MB | 20 MB |
| threads, the same three | $(pic auto 8) / $(pic software 8) / $(pic opengl 8) | |
| CPU use waiting for a key, 10 s under Xvfb, title / game scene / minimised: auto (\`scripts/idle-cpu.sh\`) | $(idle auto) | 0.2 % |
| the same with SDL's software renderer named; with OpenGL on Mesa's software rasteriser | $(idle software); $(idle opengl) | |
TABLE
}

table >"$WORK/table"
if [ "${FIGURES_ONLY:-0}" = 1 ]; then
    cat "$WORK/table"
    exit 0
fi
# Between the two marker lines of the README.
awk -v table="$WORK/table" '
    /^<!-- figures: made by scripts\/figures.sh -->$/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
    /^<!-- figures end -->$/ { skip = 0 }
    !skip { print }' "$ROOT/README.md" >"$WORK/README.md"
cp "$WORK/README.md" "$ROOT/README.md"
cat "$WORK/table"
