#!/usr/bin/env bash
# Runs the engine's bunnymark (bench_bunnymark) beside the peer programs in one interleaved run.
#
#   bench/bunnymark/run-with-peers.sh [build dir]      (default: ./build of this checkout)
#
# The peers' folder (PEERS, default /work/shared/bench-peers) is copied to a temporary place
# (WORK, default /tmp/bench-peers-run), its runner is given one more entry, "tamvo", and run
# there: it installs what the peers need, builds them, starts its own Xvfb and writes its table
# and logs to $WORK/results. The runner's knobs pass through: NS, THREADS, BENCHES, REPS,
# TIMEOUT, NO_INSTALL. By default every bench runs, the engine right after raw GLES2, twice:
# "tamvo" on the GL the program takes by default (a desktop context where there is one) and
# "tamvo-gles2" on OpenGL ES 2.0, the phones' GL.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD_DIR=$(cd "${1:-$ROOT/build}" 2>/dev/null && pwd) \
  || { echo "run-with-peers: no build folder ${1:-$ROOT/build}" >&2; exit 1; }
BIN=$BUILD_DIR/bench/bunnymark/bench_bunnymark
PEERS=${PEERS:-/work/shared/bench-peers}
WORK=${WORK:-/tmp/bench-peers-run}
[ -x "$BIN" ] || { echo "run-with-peers: no $BIN (build the project first)" >&2; exit 1; }
[ -f "$PEERS/run_all.sh" ] || { echo "run-with-peers: no peer bunnymark at $PEERS" >&2; exit 1; }

rm -rf "$WORK"
cp -r "$PEERS" "$WORK"
chmod -R u+w "$WORK"
RUNNER=$WORK/run_all.sh
# One more case in the runner's command table; the binary path is taken from the environment.
sed -i 's|^\(    raw-gles2) .*\)$|    tamvo)            echo "$TAMVO_BIN $2 $P" ;;\n    tamvo-gles2)      echo "env TAMVO_GL=gles2 $TAMVO_BIN $2 $P" ;;\n\1|' "$RUNNER"
sed -i 's|^ALL="raw-gles2 |ALL="raw-gles2 tamvo tamvo-gles2 |' "$RUNNER"
grep -q '^    tamvo) ' "$RUNNER" && grep -q '^    tamvo-gles2) ' "$RUNNER" && grep -q '^ALL="raw-gles2 tamvo ' "$RUNNER" \
  || { echo "run-with-peers: the peers' runner has changed; cannot add the engine's entry" >&2; exit 1; }

export TAMVO_BIN=$BIN
exec "$RUNNER"
