# Shared by scripts/run, scripts/test and scripts/bench: the build folders and ccache settings.
racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/tavorel-ccache}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Relative paths let a fresh clone in another folder reuse the cache.
export CCACHE_BASEDIR="$racine" CCACHE_NOHASHDIR=1
# Room for the test build (sanitized), the benchmark build and a few versions of each: a smaller
# cache evicts the test objects a fresh clone would reuse.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
# Every unit built on a precompiled header hashes that header (about 200 MB); the inode cache
# keeps its hash between compiles instead of reading it again each time.
export CCACHE_INODECACHE=true
jobs=${TAVOREL_JOBS:-$(nproc)}

# construire <dossier> <options cmake...>
construire() {
  local dossier=$1; shift
  cmake -S "$racine" -B "$dossier" -G Ninja "$@" >/dev/null
  cmake --build "$dossier" --parallel "$jobs"
}

# The build a user runs: scripts/run starts it, scripts/test drives it along a user's road.
dossier_application="$racine/build/app"
construire_application() {
  construire "$dossier_application" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVOREL_TESTS=OFF
}
